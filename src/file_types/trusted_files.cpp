// SPDX-License-Identifier: GPL-3.0-or-later
// Resolving a path of the desktop's files name by name, with the checks that
// keep other users out, and replacing or removing the file it leads to.

#include "file_types/trusted_files.h"

#include "settings/atomic_file.h"
#include "settings/logging.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zefo {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

bool OursOrRoots(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// A group that holds no one but this user: the user's private group.
bool PrivateGroup(gid_t gid) {
  if (gid != ::getegid()) return false;
  std::vector<char> groupBuffer(1 << 16), userBuffer(1 << 14);
  struct group group {};
  struct group* foundGroup = nullptr;
  struct passwd user {};
  struct passwd* foundUser = nullptr;
  if (::getgrgid_r(gid, &group, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || foundGroup == nullptr ||
      ::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &foundUser) != 0 || foundUser == nullptr)
    return false;
  for (char** member = group.gr_mem; *member != nullptr; ++member) {
    if (std::strcmp(*member, user.pw_name) != 0) return false;
  }
  return true;
}

// Only this user or root may add, remove or rename names in the folder.
bool OnlyOursToWrite(const struct stat& folder) {
  if (!OursOrRoots(folder) || (folder.st_mode & S_IWOTH) != 0) return false;
  return (folder.st_mode & S_IWGRP) == 0 || PrivateGroup(folder.st_gid);
}

// No other user can take the name of `entry` in `folder` away or put
// something else there.
bool NameIsSafe(const struct stat& folder, const struct stat& entry) {
  if (OnlyOursToWrite(folder)) return true;
  return OursOrRoots(folder) && (folder.st_mode & S_ISVTX) != 0 && OursOrRoots(entry);
}

QByteArray ReadLink(const QByteArray& path) {
  QByteArray target(PATH_MAX, Qt::Uninitialized);
  const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
  if (n <= 0 || n >= target.size()) return {};
  target.truncate(n);
  return target;
}

bool MoreNames(const QList<QByteArray>& names) {
  for (const QByteArray& name : names) {
    if (!name.isEmpty() && name != ".") return true;
  }
  return false;
}

// The walk behind TrustedTarget. When it stops because another user could
// have a hand in the name or folder there, `untrusted` gets that name.
std::optional<QByteArray> Resolve(const QByteArray& path, QByteArray& untrusted) {
  QByteArray at = path;  // the name being looked at
  const auto distrust = [&]() -> std::optional<QByteArray> {
    untrusted = at;
    return std::nullopt;
  };
  if (!path.startsWith('/')) return std::nullopt;
  QList<QByteArray> names = path.split('/');
  QByteArray resolved;  // link-free; "" is the root
  struct stat folder {};
  at = "/";
  if (::lstat("/", &folder) != 0) return std::nullopt;
  if (!OursOrRoots(folder)) return distrust();
  bool missing = false;
  int links = 0;
  while (!names.isEmpty()) {
    const QByteArray name = names.takeFirst();
    if (name.isEmpty() || name == ".") continue;
    if (name == "..") {
      // Every folder of `resolved` was looked at on the way down.
      if (missing) return std::nullopt;
      resolved.truncate(std::max<qsizetype>(resolved.lastIndexOf('/'), 0));
      if (::lstat(resolved.isEmpty() ? "/" : resolved.constData(), &folder) != 0) return std::nullopt;
      continue;
    }
    const QByteArray next = resolved + '/' + name;
    if (missing) {
      resolved = next;
      continue;
    }
    struct stat entry {};
    if (::lstat(next.constData(), &entry) != 0) {
      if (errno != ENOENT) return std::nullopt;
      // It will be made in this folder.
      at = resolved.isEmpty() ? QByteArray("/") : resolved;
      if (!OnlyOursToWrite(folder)) return distrust();
      missing = true;
      resolved = next;
      continue;
    }
    at = next;
    if (!NameIsSafe(folder, entry)) return distrust();
    if (S_ISLNK(entry.st_mode)) {
      const QByteArray target = ReadLink(next);
      if (target.isEmpty() || ++links > kMaxLinks) return std::nullopt;
      names = target.split('/') + names;
      if (target.startsWith('/')) {
        resolved.clear();
        if (::lstat("/", &folder) != 0) return std::nullopt;
      }
      continue;
    }
    resolved = next;
    if (S_ISDIR(entry.st_mode) && MoreNames(names)) {
      folder = entry;
    } else if (!S_ISREG(entry.st_mode) || MoreNames(names)) {
      return std::nullopt;
    }
  }
  if (resolved.isEmpty()) return std::nullopt;
  if (!missing) {
    // The file is replaced by a rename in its folder.
    at = resolved.left(std::max<qsizetype>(resolved.lastIndexOf('/'), 1));
    if (!OnlyOursToWrite(folder)) return distrust();
  }
  return resolved;
}

void SayUntrusted(const QString& path, const QByteArray& untrusted) {
  static QMutex mutex;
  static QSet<QString> said;
  const QMutexLocker lock(&mutex);
  if (said.contains(path)) return;
  said.insert(path);
  qCWarning(LogDesktop, "%s is left alone: another user could change %s", qPrintable(path),
            QFile::decodeName(untrusted).toLocal8Bit().constData());
}

// What a writer of `name` that was killed left in `folder`, looked for once
// a run.
void RemoveStaleTemporaryFilesOnce(const QByteArray& folder, const QByteArray& name) {
  static QMutex mutex;
  static QSet<QByteArray> tidied;
  const QMutexLocker lock(&mutex);
  const QByteArray path = folder + '/' + name;
  if (tidied.contains(path)) return;
  tidied.insert(path);
  RemoveStaleTemporaryFiles(folder, {name});
}

// Makes the missing folders of `folder`, each only this user's.
void MakeFolders(const QByteArray& folder) {
  for (qsizetype slash = folder.indexOf('/', 1); slash >= 0; slash = folder.indexOf('/', slash + 1))
    ::mkdir(folder.left(slash).constData(), 0700);
  ::mkdir(folder.constData(), 0700);
}

}  // namespace

std::optional<QString> TrustedTarget(const QString& path) {
  QByteArray untrusted;
  const std::optional<QByteArray> target = Resolve(QFile::encodeName(path), untrusted);
  if (!target) {
    if (!untrusted.isEmpty()) SayUntrusted(path, untrusted);
    return std::nullopt;
  }
  return QFile::decodeName(*target);
}

bool ReplaceTrustedFile(const QString& target, const QByteArray& bytes, const ReplaceOptions& options) {
  const QByteArray name = QFile::encodeName(target);
  const qsizetype slash = name.lastIndexOf('/');
  if (slash <= 0) return false;
  MakeFolders(name.left(slash));
  // Now that its folders are there, the path must lead to itself.
  if (TrustedTarget(target) != target) return false;
  RemoveStaleTemporaryFilesOnce(name.left(slash), name.mid(slash + 1));
  return ReplaceWholeFile(name, [&bytes](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); },
                          options) == 0;
}

bool RemoveTrustedFile(const QString& path) {
  return TrustedTarget(path).has_value() && ::unlink(QFile::encodeName(path).constData()) == 0;
}

}  // namespace zefo
