// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the playlist's commands need from the transport. The transport
// implements it; the playlist code does not depend on the transport itself.

#include <QByteArray>

namespace zefo {

class PlaybackControl {
 public:
  virtual ~PlaybackControl() = default;
  // Ends playback and resets the indicators.
  virtual void StopPlayback() = 0;
  // Frees the current stream, opens `path` and plays it. The caller has
  // selected the entry whose path it passes.
  virtual void PlayFile(const QByteArray& path) = 0;
  // The output volume 0..100, set at once.
  virtual void SetOutputVolume(int volume) = 0;
};

}  // namespace zefo
