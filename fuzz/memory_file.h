// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzzer's bytes as a file of its own (a memfd), for readers that take a
// path.

#pragma once

#include "fuzz_check.h"

#include <QByteArray>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace zefo::fuzz {

class MemoryFile {
 public:
  explicit MemoryFile(const QByteArray& bytes) : fd_(::memfd_create("fuzzed", MFD_CLOEXEC)) {
    ZEFO_FUZZ_CHECK(fd_ >= 0);
    ZEFO_FUZZ_CHECK(::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size());
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { ::close(fd_); }

  // The path that names the file.
  QByteArray Path() const { return "/proc/self/fd/" + QByteArray::number(fd_); }
  void Append(const void* bytes, std::size_t size) const {
    ZEFO_FUZZ_CHECK(::pwrite(fd_, bytes, size, ::lseek(fd_, 0, SEEK_END)) == static_cast<ssize_t>(size));
  }

 private:
  int fd_;
};

}  // namespace zefo::fuzz
