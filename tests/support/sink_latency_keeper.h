// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Silence played into a sink of a PulseAudio server with a latency of a few
// ms, on a thread of its own, for as long as this lives. A null sink with no
// client asking for a short latency renders up to 2 s ahead; while this
// plays, what its monitor gives is what is heard about now.

#include <pulse/simple.h>

#include <atomic>
#include <string>
#include <thread>

namespace zefo::test {

class SinkLatencyKeeper {
 public:
  // 16-bit stereo at `rate`, in chunks of `chunkFrames`. `server` and `sink`
  // may be null for the defaults.
  SinkLatencyKeeper(const char* server, const char* sink, int rate, std::size_t chunkFrames);
  ~SinkLatencyKeeper();
  SinkLatencyKeeper(const SinkLatencyKeeper&) = delete;
  SinkLatencyKeeper& operator=(const SinkLatencyKeeper&) = delete;

  bool Ok() const { return stream_ != nullptr; }
  const std::string& Error() const { return error_; }

 private:
  void Play(std::size_t chunkFrames);

  pa_simple* stream_ = nullptr;
  std::string error_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace zefo::test
