// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/atomic_file.h"

#include "settings/logging.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FileIdentity IdentityFromStat(const struct stat& st) {
  FileIdentity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtime = st.st_mtim;
  id.ctime = st.st_ctim;
  return id;
}

// Atomic, so that one thread may set the hook while another loads it; null means no hook.
std::atomic<BeforeRenameHook> beforeRename{nullptr};

int LockExclusive(int fd, int flags) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | flags);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Makes the temporary file of `path` and locks it. A start that removes
// stale temporary files may take the file between the two steps; the name
// must still be this file once it is locked, or another is made. Where
// locks do not work the file is written unlocked, and no start takes it.
// The descriptor, or -1 with errno set.
int MakeLockedTemporary(const QByteArray& path, QByteArray& temporary) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary = TemporaryFileTemplate(path);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat made {};
    struct stat named {};
    if (LockExclusive(fd, 0) != 0 ||
        (::fstat(fd, &made) == 0 && ::lstat(temporary.constData(), &named) == 0 && SameFile(made, named)))
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// "." + `file` + "." and six letters or digits, as mkostemp makes them.
bool IsTemporaryNameOf(const QByteArray& name, const QByteArray& file) {
  const qsizetype stem = file.size() + 2;
  if (name.size() != stem + 6 || !name.startsWith('.') || name.mid(1, file.size()) != file || name[stem - 1] != '.')
    return false;
  for (qsizetype i = stem; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes `name` in the folder `dirFd` when it is a regular file of the
// user's that no writer holds: it is locked here first, and must still be
// the file under that name once locked.
bool RemoveIfStale(int dirFd, const QByteArray& name) {
  struct stat before {};
  if (::fstatat(dirFd, name.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode) ||
      before.st_uid != ::geteuid())
    return false;
  const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat locked {};
  struct stat now {};
  const bool stale = LockExclusive(fd, LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && SameFile(before, locked) &&
                     ::fstatat(dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, locked) &&
                     ::unlinkat(dirFd, name.constData(), 0) == 0;
  ::close(fd);
  return stale;
}

}  // namespace

void SetBeforeRenameHook(BeforeRenameHook hook) { beforeRename.store(hook); }

int WriteAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may accept fewer bytes than asked: if 4096 of 10000 are taken, the next round offers
    // the remaining 5904.
    data += n;
    size -= n;
  }
  return 0;
}

// The change time is compared too, so a rewrite of equal size whose modification time was set back
// still shows.
bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(mtime, other.mtime) && SameTime(ctime, other.ctime);
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return IdentityFromStat(st);
}

FileContents ReadWholeFile(const QString& path) {
  FileContents result;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.status = errno == ENOENT ? FileContents::Status::Missing : FileContents::Status::Failed;
    return result;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    result.identity = IdentityFromStat(st);
    result.bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      result.bytes.append(buffer, static_cast<qsizetype>(n));
    }
  }
  ::close(fd);
  result.status = ok ? FileContents::Status::Read : FileContents::Status::Failed;
  return result;
}

QByteArray TemporaryFileTemplate(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return path.left(slash + 1) + '.' + path.mid(slash + 1) + ".XXXXXX";
}

int ReplaceWholeFile(const QByteArray& path, const FileFiller& fill, const ReplaceOptions& options,
                     FileIdentity* written) {
  if (path.isEmpty() || path.contains('\0')) return ENOENT;
  QByteArray temporary;
  const int fd = MakeLockedTemporary(path, temporary);
  if (fd < 0) return errno;
  mode_t mode = options.newFileMode;
  struct stat old {};
  if (options.keepMode && ::lstat(path.constData(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0777;
  int error = ::fchmod(fd, mode) == 0 ? fill(fd) : errno;
  if (error == 0 && options.sync && ::fsync(fd) != 0) error = errno;
  // Closing a copy of the descriptor reports what a network file system
  // could not store, while the lock stays with the original.
  if (error == 0) {
    const int copy = ::dup(fd);
    if (copy < 0 || ::close(copy) != 0) error = errno;
  }
  if (error == 0) {
    if (const BeforeRenameHook hook = beforeRename.load()) hook();
    if (::rename(temporary.constData(), path.constData()) != 0) error = errno;
  }
  // The folder is not synced: after a power cut the rename may be undone,
  // which leaves the previous file whole, and that is all that is promised.
  struct stat st {};
  if (error == 0 && written != nullptr && ::fstat(fd, &st) == 0) *written = IdentityFromStat(st);
  if (error != 0) ::unlink(temporary.constData());
  ::close(fd);
  return error;
}

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileIdentity* written) {
  const int error = ReplaceWholeFile(
      QFile::encodeName(path), [&bytes](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); }, {},
      written);
  errno = error;
  return error == 0;
}

int RemoveStaleTemporaryFiles(const QByteArray& folder, const QList<QByteArray>& names) {
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    bool ours = false;
    for (const QByteArray& file : names) ours = ours || IsTemporaryNameOf(name, file);
    if (ours && RemoveIfStale(dirFd, name)) ++removed;
  }
  ::closedir(dir);
  if (removed > 0)
    qCWarning(LogSettings, "removed %d temporary file(s) that interrupted saves left in %s", removed,
              ForLog(folder).constData());
  return removed;
}

}  // namespace zefo
