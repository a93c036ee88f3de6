// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordinary_user.h"

#include "test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::test {
namespace {

// Switches the effective user and group to an unprivileged pair for the lifetime of an object, and
// back afterwards. While still root, the constructor opens the parent folders and hands over the
// owned paths; only then does it drop its rights. The destructor regains root before it takes the
// paths back. For any other user both return early.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool Chown(const QString& path, uid_t user, gid_t group) {
  return ::lchown(QFile::encodeName(path).constData(), user, group) == 0;
}

// Lets others pass through the folders from `path`'s parent up to the root.
bool OpenWayTo(const QString& path, const QString& root) {
  for (QString dir = QFileInfo(path).absolutePath(); dir.startsWith(root); dir = QFileInfo(dir).absolutePath()) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(dir);
    // Keeps the mode bits and adds only passage for others: 0700 becomes 0701.
    if (::stat(name.constData(), &st) != 0 || ::chmod(name.constData(), (st.st_mode & 07777) | S_IXOTH) != 0)
      return false;
    if (dir == root) break;
  }
  return true;
}

}  // namespace

AsOrdinaryUser::AsOrdinaryUser(QStringList owned) : owned_(std::move(owned)), root_(::geteuid() == 0) {
  if (!root_) return;
  const QString root = QDir(TempRoot()).absolutePath();
  for (const QString& path : owned_) ok_ = ok_ && OpenWayTo(path, root);
  // GiveOwned stands first so that it runs even if a folder could not be opened.
  ok_ = GiveOwned(kNobody, kNogroup) && ok_;
  // The group goes first, since the user switched to may no longer change it.
  ok_ = ok_ && ::setegid(kNogroup) == 0 && ::seteuid(kNobody) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (!root_) return;
  // A test that cannot become root again would run the rest as "nobody".
  if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  GiveOwned(0, 0);
}

bool AsOrdinaryUser::GiveOwned(uid_t user, gid_t group) const {
  bool done = true;
  for (const QString& path : owned_) {
    // Chown acts on a link itself, and the check below keeps a linked folder's contents out.
    done = Chown(path, user, group) && done;
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
      QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) done = Chown(it.next(), user, group) && done;
    }
  }
  return done;
}

}  // namespace zefo::test
