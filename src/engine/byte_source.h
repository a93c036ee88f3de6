// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zefo::engine {

// Random-access bytes a decoder reads: a regular file (read in cached blocks) or a
// block of memory, optionally limited to a window [offset, offset + length).
// Positions are relative to the window. Used by one thread at a time.
class ByteSource {
 public:
  // nullptr unless `path` is a readable regular file. length 0 = to the end.
  static std::unique_ptr<ByteSource> OpenFile(const char* path, std::uint64_t offset, std::uint64_t length);
  // The whole of the regular file open on `fd`, which the caller keeps open
  // while the source lives and closes after it. Reads are at offsets, so the
  // descriptor's own offset is not moved. nullptr unless it is a regular file.
  static std::unique_ptr<ByteSource> ReadDescriptor(int fd);
  // The memory must outlive the source.
  static std::unique_ptr<ByteSource> FromMemory(const void* data, std::uint64_t offset, std::uint64_t length);

  virtual ~ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Bytes read (0 at the end), or -1 on a read error.
  virtual std::int64_t Read(void* buffer, std::size_t size) = 0;
  // whence as for lseek; returns the new position or -1.
  std::int64_t Seek(std::int64_t offset, int whence);
  std::int64_t Tell() const { return position_; }
  std::uint64_t Size() const { return size_; }
  // True once a read found the file shorter than it was when opened.
  bool Shrunk() const { return shrunk_; }

 protected:
  explicit ByteSource(std::uint64_t size) : size_(size) {}
  virtual bool SeekTo(std::uint64_t position) = 0;

  std::uint64_t size_;
  std::uint64_t position_ = 0;
  bool shrunk_ = false;
};

}  // namespace zefo::engine
