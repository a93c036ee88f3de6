/*
 * Lets a reader work on a run of bytes in the same way whether it lies in a regular file or in
 * memory. The two factories check their input and build a source; Read then takes bytes at the
 * shared position_ and moves it on, while Seek works out a new position and asks the source to
 * follow through SeekTo. Positions count from the start of the run, not of the file. Seeking past
 * the end is allowed, and the next Read then returns 0. Nothing here locks, so a source serves one
 * thread at a time.
 */
#include "byte_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::engine {
namespace {

constexpr std::size_t kFileBufferSize = 32 * 1024;

class FileSource final : public ByteSource {
 public:
  FileSource(std::FILE* file, std::uint64_t offset, std::uint64_t size)
      : ByteSource(size), file_(file), offset_(offset) {
    // The buffer size has to be set before the first operation on the stream, hence in the
    // constructor.
    std::setvbuf(file_, nullptr, _IOFBF, kFileBufferSize);
  }
  ~FileSource() override { std::fclose(file_); }

  std::int64_t Read(void* buffer, std::size_t size) override {
    // Taking the minimum keeps the subtraction from wrapping when the position is past the end:
    // size 100 and position 150 leave 0.
    const std::uint64_t left = size_ - std::min(position_, size_);
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    if (size == 0) return 0;
    const std::size_t got = std::fread(buffer, 1, size, file_);
    // An error counts only when nothing was read; bytes that arrived before it are delivered
    // first.
    if (got == 0 && std::ferror(file_)) return -1;
    position_ += got;
    return static_cast<std::int64_t>(got);
  }

 protected:
  bool SeekTo(std::uint64_t position) override {
    return ::fseeko(file_, static_cast<off_t>(offset_ + position), SEEK_SET) == 0;
  }

 private:
  std::FILE* file_;
  std::uint64_t offset_;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const unsigned char* data, std::uint64_t size) : ByteSource(size), data_(data) {}

  std::int64_t Read(void* buffer, std::size_t size) override {
    const std::uint64_t left = size_ - std::min(position_, size_);
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    std::memcpy(buffer, data_ + position_, size);
    position_ += size;
    return static_cast<std::int64_t>(size);
  }

 protected:
  // Nothing to move, as Read indexes the data by position_, which Seek updates.
  bool SeekTo(std::uint64_t) override { return true; }

 private:
  // Borrowed: the caller's memory has to stay valid as long as the source exists.
  const unsigned char* data_;
};

}  // namespace

// Returns null on any failure. A length of 0 means up to the end of the file. The descriptor is
// closed by hand until fdopen takes it over; from then on closing the FILE closes it.
std::unique_ptr<ByteSource> ByteSource::OpenFile(const char* path, std::uint64_t offset, std::uint64_t length) {
  if (path == nullptr || *path == '\0') return nullptr;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const auto file_size = static_cast<std::uint64_t>(st.st_size);
  if (offset > file_size) {
    ::close(fd);
    return nullptr;
  }
  std::uint64_t size = file_size - offset;
  // Cut to what the file holds: 1000 bytes with offset 200 and length 900 give a size of 800.
  if (length != 0) size = std::min(size, length);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  auto source = std::unique_ptr<ByteSource>(new FileSource(file, offset, size));
  if (offset != 0 && !source->SeekTo(0)) return nullptr;
  return source;
}

std::unique_ptr<ByteSource> ByteSource::FromMemory(const void* data, std::uint64_t offset, std::uint64_t length) {
  // The length is required here, since a bare pointer does not tell where the data ends. It counts
  // from `offset`.
  if (data == nullptr || length == 0) return nullptr;
  return std::unique_ptr<ByteSource>(new MemorySource(static_cast<const unsigned char*>(data) + offset, length));
}

std::int64_t ByteSource::Seek(std::int64_t offset, int whence) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = static_cast<std::int64_t>(position_);
  } else if (whence == SEEK_END) {
    base = static_cast<std::int64_t>(size_);
  } else if (whence != SEEK_SET) {
    return -1;
  }
  const std::int64_t target = base + offset;
  if (target < 0) return -1;
  // Already there, so the file's read buffer is not disturbed.
  if (static_cast<std::uint64_t>(target) == position_) return target;
  if (!SeekTo(static_cast<std::uint64_t>(target))) return -1;
  // Updated only after SeekTo has succeeded, so a failed seek leaves the recorded position as it
  // was.
  position_ = static_cast<std::uint64_t>(target);
  return target;
}

}  // namespace zefo::engine
