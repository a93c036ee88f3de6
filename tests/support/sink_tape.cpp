// SPDX-License-Identifier: GPL-3.0-or-later
// SinkTape: pa_simple on the sink's monitor, read on a thread, with
// SinkLatencyKeeper keeping the sink from rendering ahead.

#include "sink_tape.h"

#include <pulse/error.h>

#include <chrono>

namespace zefo::test {
namespace {

constexpr int kChannels = 2;
constexpr std::size_t kChunkFrames = 128;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);

}  // namespace

SinkTape::SinkTape(const std::string& server, const std::string& sink)
    : keeper_(server.c_str(), sink.c_str(), kRate, kChunkFrames) {
  if (!keeper_.Ok()) {
    error_ = keeper_.Error();
    return;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, kChannels};
  int error = 0;

  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(kChunkFrames * kFrameBytes);
  const std::string monitor = sink + ".monitor";
  monitor_ = pa_simple_new(server.c_str(), "zefo-tape", PA_STREAM_RECORD, monitor.c_str(), "tape", &spec, nullptr,
                           &attr, &error);
  if (monitor_ == nullptr) {
    error_ = pa_strerror(error);
    return;
  }
  // What the sink rendered ahead before the silence took hold arrives at
  // once; then a tenth of a second takes about as long to arrive as it plays.
  using Clock = std::chrono::steady_clock;
  std::vector<std::int16_t> chunk(kRate / 10 * kChannels);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!ok_ && Clock::now() < deadline) {
    const auto start = Clock::now();
    if (pa_simple_read(monitor_, chunk.data(), chunk.size() * sizeof(std::int16_t), &error) < 0) {
      error_ = pa_strerror(error);
      return;
    }
    ok_ = Clock::now() - start > std::chrono::milliseconds(80);
  }
  if (!ok_) {
    error_ = "the recording does not keep pace with the sink";
    return;
  }
  recording_ = true;
  recordThread_ = std::thread(&SinkTape::Record, this);
}

SinkTape::~SinkTape() {
  quit_ = true;
  if (recordThread_.joinable()) recordThread_.join();
  if (monitor_ != nullptr) pa_simple_free(monitor_);
}

std::vector<std::int16_t> SinkTape::Left() {
  std::lock_guard lock(mutex_);
  return left_;
}

void SinkTape::Record() {
  std::vector<std::int16_t> chunk(kChunkFrames * kChannels);
  int error = 0;
  while (!quit_) {
    if (pa_simple_read(monitor_, chunk.data(), chunk.size() * sizeof(std::int16_t), &error) < 0) break;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < kChunkFrames; ++i) left_.push_back(chunk[i * kChannels]);
  }
  recording_ = false;
}

}  // namespace zefo::test
