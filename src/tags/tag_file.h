// SPDX-License-Identifier: GPL-3.0-or-later
// One file opened for the tag readers and writers: a descriptor owned for the
// length of a call, read and written at given offsets.

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sys/types.h>

namespace zefo {

class TagFile {
 public:
  // `flags` as for open(2) (O_RDONLY or O_RDWR); the open never blocks, so a
  // FIFO or a device named like audio cannot hang the caller. A path with an
  // embedded zero byte opens nothing: it would name some other file.
  TagFile(const QByteArray& path, int flags);
  TagFile(const TagFile&) = delete;
  TagFile& operator=(const TagFile&) = delete;
  ~TagFile();

  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor, for other readers of the same file while this lives.
  int Descriptor() const { return fd_; }

  // The size of a regular file; -1 for a folder, a device or a pipe, which
  // count as files that cannot be opened. Throws IoError when fstat fails.
  off_t RegularSize() const;
  // Exactly `size` bytes at `offset`. Throws IoError on a read error or when
  // the file ends first (it shrank under us).
  void ReadExactly(off_t offset, void* out, off_t size) const;
  // Up to `size` bytes at `offset`, fewer at the end of the file; -1 on a
  // read error.
  off_t ReadAt(off_t offset, void* out, off_t size) const;
  // Up to `size` bytes at `offset`; empty at the end or on a read error.
  QByteArray Read(off_t offset, off_t size) const;
  // Exactly `size` bytes at `offset`. Throws IoError as ReadExactly does.
  void WriteExactly(off_t offset, const void* in, off_t size) const;
  // Best effort: what a failed append left behind goes.
  void Truncate(off_t size) const;
  // Closes now, so that a deferred write error is not lost. Throws IoError.
  void Close();

 private:
  int fd_ = -1;
};

// Reads a file that is being parsed through one cached stretch of it, so
// that the many small reads of a tag parser near each other cost one system
// call. A read error counts as the end of the file.
class BufferedTagFile {
 public:
  BufferedTagFile(const TagFile& file, off_t size) : file_(file), size_(size) {}

  off_t Size() const { return size_; }
  // Up to `size` bytes at `offset`, fewer at the end of the file. The view
  // lasts until the next call.
  QByteArrayView Read(off_t offset, off_t size);

 private:
  const TagFile& file_;
  const off_t size_;
  QByteArray cached_;
  off_t cachedAt_ = 0;
};

}  // namespace zefo
