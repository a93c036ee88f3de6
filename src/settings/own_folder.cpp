// SPDX-License-Identifier: GPL-3.0-or-later
// Checking, narrowing and making folders of the user's own.

#include "settings/own_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

OwnFolder Refused(QByteArray reason) { return {OwnFolder::Status::Refused, std::move(reason), false}; }

}  // namespace

OwnFolder CheckOwnFolder(const QByteArray& path, const OwnFolderRule& rule) {
  if (!path.startsWith('/') || path.contains('\0')) return Refused("not an absolute path");
  struct stat name {};
  if (::lstat(path.constData(), &name) != 0) {
    if (errno == ENOENT) return {OwnFolder::Status::Missing, {}, false};
    return Refused(std::strerror(errno));
  }
  if (S_ISLNK(name.st_mode)) {
    if (!rule.ownLinks) return Refused("a symbolic link");
    if (name.st_uid != ::geteuid()) return Refused("a symbolic link of another user");
  }
  // The folder is examined and narrowed through one descriptor, so that what
  // was checked is what is changed.
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (rule.ownLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) return Refused(errno == ENOTDIR ? QByteArray("not a folder") : QByteArray(std::strerror(errno)));
  OwnFolder result{OwnFolder::Status::Own, {}, false};
  struct stat folder {};
  if (::fstat(fd, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    result = Refused("not a folder");
  } else if (folder.st_uid != ::geteuid()) {
    result = Refused("a folder of another user");
  } else if ((folder.st_mode & rule.closed) != 0) {
    if (::fchmod(fd, folder.st_mode & 07777 & ~rule.closed) == 0) {
      result.narrowed = true;
    } else {
      result = Refused(QByteArray("others may write it, and it cannot be narrowed: ") + std::strerror(errno));
    }
  }
  ::close(fd);
  return result;
}

OwnFolder MakeOwnFolder(const QByteArray& path, bool* made, const OwnFolderRule& rule) {
  if (made != nullptr) *made = false;
  OwnFolder folder = CheckOwnFolder(path, rule);
  if (folder.status != OwnFolder::Status::Missing) return folder;
  if (::mkdir(path.constData(), 0700) != 0) {
    // Made by someone else in the meantime: that one is checked.
    if (errno == EEXIST) return CheckOwnFolder(path, rule);
    return Refused(std::strerror(errno));
  }
  if (made != nullptr) *made = true;
  return CheckOwnFolder(path, rule);
}

}  // namespace zefo
