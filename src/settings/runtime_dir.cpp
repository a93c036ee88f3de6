// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/paths.h"

#include "settings/own_folder.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <sys/stat.h>

namespace zefo {
namespace {

bool IsUsableBase(const QByteArray& path) {
  struct stat st {};
  return path.startsWith('/') && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `path` (mode 0700) when missing and checks that it is a real folder
// of this user that nobody else may enter; a folder of ours with wider access
// is narrowed.
bool MakePrivateFolder(const QByteArray& path) {
  return MakeOwnFolder(path, nullptr, {.closed = 077, .ownLinks = false}).status == OwnFolder::Status::Own;
}

// Creates `path` and the folders above it that are missing, mode 0700.
bool MakeFolders(const QByteArray& path) {
  for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
    ::mkdir(path.left(slash).constData(), 0700);
  ::mkdir(path.constData(), 0700);
  return IsUsableBase(path);
}

}  // namespace

QString RuntimeDir() {
  const QByteArray base = qgetenv("XDG_RUNTIME_DIR");
  if (IsUsableBase(base)) {
    const QByteArray folder = base + "/zefo";
    if (MakePrivateFolder(folder)) return QFile::decodeName(folder);
  }
  // Not the shared temporary folder, where another user could make the
  // folder first and so switch the single instance off: the user's own state
  // folder, one per machine for a home shared between machines.
  QByteArray state = qgetenv("XDG_STATE_HOME");
  if (!state.startsWith('/')) state = QFile::encodeName(QDir::homePath()) + "/.local/state";
  const QByteArray zefo = state + "/zefo";
  const QByteArray folder = zefo + "/runtime-" + QFile::encodeName(QSysInfo::machineHostName());
  if (!MakeFolders(state) || !MakePrivateFolder(zefo) || !MakePrivateFolder(folder)) return QString();
  return QFile::decodeName(folder);
}

}  // namespace zefo
