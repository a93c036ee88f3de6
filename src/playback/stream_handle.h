// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One stream of the audio engine, owned by whoever holds it: freed when the
// holder frees it, replaces it or goes away.

#include "engine/bass.h"

#include <QByteArray>

namespace zefo {

class StreamHandle {
 public:
  StreamHandle() = default;
  ~StreamHandle() { Free(); }
  StreamHandle(StreamHandle&& other) noexcept;
  StreamHandle& operator=(StreamHandle&& other) noexcept;
  StreamHandle(const StreamHandle&) = delete;
  StreamHandle& operator=(const StreamHandle&) = delete;

  // The file at `path` as a new stream (not from memory, whole file, flags
  // 0); holds 0 when it cannot be opened or decoded. A path with a zero byte
  // in it names no file: handed on, it would open the shorter path before it.
  static StreamHandle OpenFile(const QByteArray& path);

  // The engine's number for the stream. It stays readable after Free: the
  // engine ignores every call with a freed stream.
  HSTREAM Get() const { return handle_; }
  bool IsOpen() const { return owned_; }
  void Free();

 private:
  explicit StreamHandle(HSTREAM handle) : handle_(handle), owned_(handle != 0) {}

  HSTREAM handle_ = 0;
  bool owned_ = false;
};

}  // namespace zefo
