// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a sink of a PulseAudio server plays, recorded from its monitor
// on a thread of its own until the tape is dropped or the server goes.

#pragma once

#include "sink_latency_keeper.h"

#include <pulse/simple.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zefo::test {

// Records 16-bit stereo at 44100 Hz. Like MonitorRecorder it plays silence
// into the sink with a latency of a few ms while it records, so that the
// sink renders little ahead and what the monitor gives is what is heard;
// the constructor returns once the recording keeps pace with that.
class SinkTape {
 public:
  static constexpr int kRate = 44100;

  SinkTape(const std::string& server, const std::string& sink);
  ~SinkTape();
  SinkTape(const SinkTape&) = delete;
  SinkTape& operator=(const SinkTape&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  // False once the server stopped answering.
  bool Recording() const { return recording_.load(); }
  // The left channel of what was recorded so far, from the constructor's return on.
  std::vector<std::int16_t> Left();

 private:
  void Record();

  SinkLatencyKeeper keeper_;
  pa_simple* monitor_ = nullptr;
  bool ok_ = false;
  std::string error_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> recording_{false};
  std::thread recordThread_;
  std::mutex mutex_;  // guards left_
  std::vector<std::int16_t> left_;
};

}  // namespace zefo::test
