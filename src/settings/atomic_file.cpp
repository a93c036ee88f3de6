/*
 * Reads and replaces files with plain system calls, pairing contents with an identity that a
 * caller can compare later to learn whether the file changed. A read takes its identity from the
 * open descriptor, before the first byte. A replacement writes and syncs a sibling temporary, runs
 * the hook when one is set, renames, and only then examines the path again. Failures come back as
 * return values or statuses, not exceptions.
 */
#include "settings/atomic_file.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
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
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT counts as missing. A refused permission is a failure, so a caller does not
    // mistake an unreadable file for an absent one.
    result.status = errno == ENOENT ? FileContents::Status::Missing : FileContents::Status::Failed;
    return result;
  }
  struct stat st {};
  // A folder can be opened read-only as well, so the type is checked before reading.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    // Taken before the reads: if the file grows meanwhile, the recorded identity is the older one
    // and a later comparison fails, which leads to a fresh read.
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
  // After a failed read `bytes` may hold a partial result, so the status must be looked at first.
  result.status = ok ? FileContents::Status::Read : FileContents::Status::Failed;
  return result;
}

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, FileIdentity* written) {
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temporary = target + ".tmp";
  // O_TRUNC clears what a killed writer left behind, and O_NOFOLLOW refuses a symbolic link under
  // the temporary name.
  const int fd = ::open(temporary.constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = WriteAll(fd, bytes.constData(), bytes.size()) == 0 && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(temporary.constData());
    return false;
  }
  if (const BeforeRenameHook hook = beforeRename.load()) hook();
  if (::rename(temporary.constData(), target.constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  // The folder is not synced: after a power cut the rename may be undone,
  // which leaves the previous store whole, and that is all that is promised.
  // The rename may touch the change time, so the identity is taken afterwards.
  if (written != nullptr) {
    const std::optional<FileIdentity> id = IdentityOf(path);
    *written = id ? *id : IdentityFromStat(st);
  }
  return true;
}

}  // namespace zefo
