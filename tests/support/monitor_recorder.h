// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records a sink's monitor on a PulseAudio server (a null sink) and tells
// where on its time line a moment falls, so that the delay between a command
// and the change it makes in the sound can be measured to the sample: when
// the command is given, the recording's latency says how many captured
// frames are still on their way, which gives the frame of that moment.
//
// That holds only while the sink renders little ahead of time: a null sink
// with no client asking for a short latency renders up to 2 s ahead, and
// what it then takes back and renders again cannot be placed. So the
// recorder also plays silence into the sink with a latency of a few ms for
// as long as it records, and the constructor returns once the recording
// keeps pace with that.

#include "sink_latency_keeper.h"

#include <pulse/simple.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zefo::test {

class MonitorRecorder {
 public:
  static constexpr int kRate = 44100;

  // `server` and `sink` may be null for the defaults. Records 16-bit stereo
  // at kRate in chunks of about 3 ms.
  MonitorRecorder(const char* server, const char* sink);
  ~MonitorRecorder();
  MonitorRecorder(const MonitorRecorder&) = delete;
  MonitorRecorder& operator=(const MonitorRecorder&) = delete;

  bool Ok() const { return pa_ != nullptr; }
  const std::string& Error() const { return error_; }

  // The frame being captured at this moment.
  double FrameNow();
  std::uint64_t FramesRead() const { return framesRead_; }

  // Reads on until `frame` has been captured; false after `timeout` or on an
  // error. Reading keeps the recording from falling behind.
  bool ReadUntil(double frame, std::chrono::milliseconds timeout);
  // Reads on for `time` of sound from now.
  bool ReadFor(std::chrono::milliseconds time, std::chrono::milliseconds timeout);
  // Reads on until a frame from `from` on is louder than `threshold`; its
  // index, or -1 after `timeout` or on an error.
  std::int64_t WaitForSound(double from, int threshold, std::chrono::milliseconds timeout);
  // Reads on until `quiet` frames in a row from `from` on are no louder than
  // `threshold`; the first of them, or -1 after `timeout` or on an error.
  std::int64_t WaitForSilence(double from, int threshold, std::size_t quiet, std::chrono::milliseconds timeout);

  // Gives `command` and reads on until the sink sounds (or falls silent, as
  // WaitForSilence): milliseconds from the command to that frame, or -1.
  double MsUntilSound(const std::function<void()>& command, int threshold, std::chrono::milliseconds timeout);
  double MsUntilSilence(const std::function<void()>& command, int threshold, std::size_t quiet,
                        std::chrono::milliseconds timeout);

  // Milliseconds from `from` to `frame`.
  static double Ms(double from, std::int64_t frame) { return (static_cast<double>(frame) - from) * 1000.0 / kRate; }

 private:
  // Reads one chunk; false on an error.
  bool Read();
  // The loudest channel of the frame at `index` in the last chunk.
  int Level(std::size_t index) const;

  // Reads until the captured frames arrive as they are played, shortly after.
  bool Settle();

  SinkLatencyKeeper keeper_;
  pa_simple* pa_ = nullptr;
  std::string error_;
  std::vector<std::int16_t> chunk_;
  std::uint64_t framesRead_ = 0;
};

}  // namespace zefo::test
