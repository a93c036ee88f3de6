// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/replace_file.h"

#include "settings/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

// Copies up to `maxBytes`; a source that holds more (it grew) gives EFBIG.
int CopyAll(int from, int to, qint64 maxBytes) {
  char buffer[64 * 1024];
  qint64 total = 0;
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if ((total += n) > maxBytes) return EFBIG;
    if (const int err = WriteAll(to, buffer, n)) return err;
  }
}

// No fsync: readers only need a whole file, which the rename gives, and the
// files written here do not have to survive a power cut.
constexpr ReplaceOptions kUnsynced{.newFileMode = 0600, .keepMode = true, .sync = false};

}  // namespace

int ReplaceFileWith(const QByteArray& path, const QByteArray& content) {
  return ReplaceWholeFile(
      path, [&](int fd) { return WriteAll(fd, content.constData(), content.size()); }, kUnsynced);
}

int ReplaceFileWithCopyOf(const QByteArray& path, const QByteArray& source, qint64 maxBytes) {
  // O_NONBLOCK so that opening a pipe cannot hang; it is refused just below.
  const int from = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (from < 0) return errno;
  struct stat st {};
  int err = 0;
  if (::fstat(from, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  } else if (st.st_size > maxBytes) {
    err = EFBIG;
  } else {
    err = ReplaceWholeFile(path, [&](int fd) { return CopyAll(from, fd, maxBytes); }, kUnsynced);
  }
  ::close(from);
  return err;
}

}  // namespace zefo
