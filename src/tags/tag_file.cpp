// SPDX-License-Identifier: GPL-3.0-or-later
// One file opened for the tag readers and writers.

#include "tags/tag_file.h"

#include "settings/io_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

// Large enough for the text of most tags in one read, small enough to cost
// little where there is none.
constexpr off_t kCacheBytes = 4 * 1024;

}  // namespace

TagFile::TagFile(const QByteArray& path, int flags) {
  if (!path.contains('\0')) fd_ = ::open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

TagFile::~TagFile() {
  if (fd_ >= 0) ::close(fd_);
}

off_t TagFile::RegularSize() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw IoError(errno);
  return S_ISREG(st.st_mode) ? st.st_size : -1;
}

off_t TagFile::ReadAt(off_t offset, void* out, off_t size) const {
  auto* bytes = static_cast<char*>(out);
  off_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, bytes + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

void TagFile::ReadExactly(off_t offset, void* out, off_t size) const {
  const off_t got = ReadAt(offset, out, size);
  if (got < 0) throw IoError(errno);
  if (got < size) throw IoError(EIO);
}

QByteArray TagFile::Read(off_t offset, off_t size) const {
  if (offset < 0 || size <= 0) return {};
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  const off_t got = ReadAt(offset, bytes.data(), size);
  bytes.truncate(got < 0 ? 0 : static_cast<qsizetype>(got));
  return bytes;
}

void TagFile::WriteExactly(off_t offset, const void* in, off_t size) const {
  const auto* bytes = static_cast<const char*>(in);
  for (off_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd_, bytes + done, static_cast<size_t>(size - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw IoError(n < 0 ? errno : EIO);
    done += n;
  }
}

void TagFile::Truncate(off_t size) const {
  // Only ever called after a failed write, whose error is the one reported;
  // a truncate that fails as well has nothing to add to it.
  if (::ftruncate(fd_, size) != 0) return;
}

void TagFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw IoError(errno);
}

QByteArrayView BufferedTagFile::Read(off_t offset, off_t size) {
  if (offset < 0 || size <= 0 || offset >= size_) return {};
  size = std::min(size, size_ - offset);
  if (offset < cachedAt_ || offset + size > cachedAt_ + cached_.size()) {
    cachedAt_ = offset;
    cached_ = file_.Read(offset, std::min(std::max(size, kCacheBytes), size_ - offset));
  }
  const QByteArrayView cached(cached_);
  return cached.sliced(offset - cachedAt_).first(std::min<qsizetype>(size, cached.size() - (offset - cachedAt_)));
}

}  // namespace zefo
