// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/stream_handle.h"

#include <utility>

namespace zefo {

// The source keeps its number but gives up ownership, so only one holder frees the stream.
StreamHandle::StreamHandle(StreamHandle&& other) noexcept
    : handle_(other.handle_), owned_(std::exchange(other.owned_, false)) {}

StreamHandle& StreamHandle::operator=(StreamHandle&& other) noexcept {
  if (this != &other) {
    // The old stream goes first; without the self check, this would free the stream being kept.
    Free();
    handle_ = other.handle_;
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

StreamHandle StreamHandle::OpenFile(const QByteArray& path) {
  if (path.contains('\0')) return StreamHandle();
  return StreamHandle(BASS_StreamCreateFile(false, path.constData(), 0, 0, 0));
}

void StreamHandle::Free() {
  // Ownership is dropped before the call, so a second Free does nothing.
  if (!std::exchange(owned_, false)) return;
  BASS_StreamFree(handle_);
}

}  // namespace zefo
