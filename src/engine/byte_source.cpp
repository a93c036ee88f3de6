// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/byte_source.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::engine {
namespace {

// Reads go through two cached blocks aligned to the block size, so that the
// decoders' look at the end of a file (tags) and their return to the start
// cost no second read, and seeking costs no system call at all.
constexpr std::size_t kBlockSize = 32 * 1024;

// Serves a window of a regular file. Read takes each stretch from a cached block, from a direct
// pread into the caller's buffer, or from a block Load has just filled, and moves position_ by
// what it delivered.
class FileSource final : public ByteSource {
 public:
  FileSource(int fd, bool owned, std::uint64_t offset, std::uint64_t size)
      : ByteSource(size), fd_(fd), owned_(owned), offset_(offset) {}
  ~FileSource() override {
    if (owned_) ::close(fd_);
  }

  std::int64_t Read(void* buffer, std::size_t size) override {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size && position_ < size_) {
      // Blocks are counted from the start of the window, not of the file: with offset_ 100, block
      // 1 begins at file byte 32868.
      const std::uint64_t index = position_ / kBlockSize;
      const std::size_t within = static_cast<std::size_t>(position_ % kBlockSize);
      const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, size_ - position_));
      const Block* block = Cached(index);
      if (block == nullptr && within == 0 && wanted >= kBlockSize) {
        // Large aligned reads (decoding) bypass the cache.
        const std::size_t run = wanted / kBlockSize * kBlockSize;
        // run is cut to whole blocks: 100000 bytes wanted at position 0 give 98304 (three blocks)
        // here, and the other 1696 come through Load on a later turn. After a short pread the next
        // turn goes on from the new position_.
        const ssize_t got = ::pread(fd_, out + done, run, static_cast<off_t>(offset_ + position_));
        // Bytes already delivered are reported before the error. position_ stands behind them, so
        // the next call starts at the failing place and returns -1 if it fails again.
        if (got < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
        if (got == 0) {
          shrunk_ = true;
          break;
        }
        done += static_cast<std::size_t>(got);
        position_ += static_cast<std::uint64_t>(got);
        continue;
      }
      if (block == nullptr) block = Load(index);
      if (block == nullptr) return done > 0 ? static_cast<std::int64_t>(done) : -1;
      // position_ is below size_ here, so a completely loaded block would reach past within; a
      // shorter one means the file has lost its end.
      if (within >= block->length) {
        shrunk_ = true;
        break;
      }
      const std::size_t run = std::min(wanted, block->length - within);
      std::memcpy(out + done, block->bytes.data() + within, run);
      done += run;
      position_ += run;
    }
    return static_cast<std::int64_t>(done);
  }

 protected:
  bool SeekTo(std::uint64_t) override { return true; }

 private:
  struct Block {
    std::uint64_t index = 0;
    std::size_t length = 0;  // 0: empty slot
    std::vector<unsigned char> bytes;
  };

  const Block* Cached(std::uint64_t index) {
    for (std::size_t i = 0; i < 2; ++i) {
      // An unused slot has index 0, so without the length test it would pass for block 0.
      if (blocks_[i].length != 0 && blocks_[i].index == index) {
        recent_ = i;
        return &blocks_[i];
      }
    }
    return nullptr;
  }

  const Block* Load(std::uint64_t index) {
    // Replaces the slot not used last, so reads that alternate between two distant blocks keep
    // both cached.
    Block& block = blocks_[1 - recent_];
    block.bytes.resize(kBlockSize);
    const std::uint64_t at = index * kBlockSize;
    // Cut at the end of the window, so that a last block shorter than kBlockSize does not count as
    // a shrunken file.
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size_ - at));
    std::size_t got = 0;
    while (got < length) {
      const ssize_t n = ::pread(fd_, block.bytes.data() + got, length - got, static_cast<off_t>(offset_ + at + got));
      if (n < 0) return nullptr;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    block.index = index;
    block.length = got;
    recent_ = 1 - recent_;
    if (got < length) shrunk_ = true;
    return got == 0 ? nullptr : &block;
  }

  int fd_;
  bool owned_;
  std::uint64_t offset_;
  Block blocks_[2];
  std::size_t recent_ = 0;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const unsigned char* data, std::uint64_t size) : ByteSource(size), data_(data) {}

  std::int64_t Read(void* buffer, std::size_t size) override {
    // Seek sets no upper limit, so position_ may lie past size_. The min keeps the subtraction
    // from wrapping: position 15 of 10 bytes leaves 0.
    const std::uint64_t left = size_ - std::min(position_, size_);
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    std::memcpy(buffer, data_ + position_, size);
    position_ += size;
    return static_cast<std::int64_t>(size);
  }

 protected:
  bool SeekTo(std::uint64_t) override { return true; }

 private:
  const unsigned char* data_;
};

}  // namespace

std::unique_ptr<ByteSource> ByteSource::OpenFile(const char* path, std::uint64_t offset, std::uint64_t length) {
  if (path == nullptr || *path == '\0') return nullptr;
  // Non-blocking, so that a FIFO or a device named like audio cannot hang the
  // caller in open(); it is then turned away by the check on the descriptor.
  // Reads of a regular file never block, whatever the flag says.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A file exactly offset bytes long passes and gives an empty source; a shorter one is refused,
  // which also keeps the subtraction below from wrapping.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) < offset) {
    ::close(fd);
    return nullptr;
  }
  std::uint64_t size = static_cast<std::uint64_t>(st.st_size) - offset;
  if (length != 0) size = std::min(size, length);
  return std::unique_ptr<ByteSource>(new FileSource(fd, true, offset, size));
}

std::unique_ptr<ByteSource> ByteSource::ReadDescriptor(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::unique_ptr<ByteSource>(new FileSource(fd, false, 0, static_cast<std::uint64_t>(st.st_size)));
}

std::unique_ptr<ByteSource> ByteSource::FromMemory(const void* data, std::uint64_t offset, std::uint64_t length) {
  // A length of 0 is refused here, unlike in OpenFile, since a bare pointer has no end that could
  // be looked up.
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
  if (static_cast<std::uint64_t>(target) == position_) return target;
  if (!SeekTo(static_cast<std::uint64_t>(target))) return -1;
  // Set only after SeekTo agrees, so a refused seek leaves the source where it was.
  position_ = static_cast<std::uint64_t>(target);
  return target;
}

}  // namespace zefo::engine
