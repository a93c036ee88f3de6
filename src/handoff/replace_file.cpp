#include "handoff/replace_file.h"

#include "settings/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Runs `fill` on a new temporary file beside `path` and renames it over `path`.
// No fsync: readers only need a whole file, which the rename gives, and the
// files written here do not have to survive a power cut.
template <typename Fill>
int ReplaceFile(const QByteArray& path, Fill fill) {
  QByteArray name = path + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fill(fd);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(name.constData(), path.constData()) != 0) err = errno;
  if (err != 0) ::unlink(name.constData());
  return err;
}

}  // namespace

int ReplaceFileWith(const QByteArray& path, const QByteArray& content) {
  return ReplaceFile(path, [&](int fd) { return WriteAll(fd, content.constData(), content.size()); });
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
    err = ReplaceFile(path, [&](int fd) { return CopyAll(from, fd, maxBytes); });
  }
  ::close(from);
  return err;
}

}  // namespace zefo
