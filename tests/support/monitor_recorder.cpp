// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_recorder.h"

#include <pulse/error.h>

#include <algorithm>
#include <cstdlib>

namespace zefo::test {
namespace {

// Measures the delay between a command and the change it makes in a sink's monitor by counting
// captured frames. The constructor starts the silence, opens the recording and lets Settle read
// until the two keep pace; a failure leaves pa_ null, which Ok() reports. After that, Read fetches
// each chunk and moves framesRead_, and FrameNow adds the latency to that count to place the
// present moment. MsUntilSound and MsUntilSilence take that position, give the command and scan
// the chunks that follow.
constexpr int kChannels = 2;
constexpr std::size_t kChunkFrames = 128;
constexpr std::size_t kFrameBytes = kChannels * sizeof(std::int16_t);

}  // namespace

MonitorRecorder::MonitorRecorder(const char* server, const char* sink)
    : keeper_(server, sink, kRate, kChunkFrames), chunk_(kChunkFrames * kChannels) {
  if (!keeper_.Ok()) {
    error_ = keeper_.Error();
    return;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, kChannels};
  int error = 0;

  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  // Asks for fragments of one chunk, 128 frames * 4 bytes = 512 bytes, so that data arrives about
  // every 2.9 ms.
  attr.fragsize = static_cast<std::uint32_t>(kChunkFrames * kFrameBytes);
  const std::string monitor = sink != nullptr ? std::string(sink) + ".monitor" : "@DEFAULT_MONITOR@";
  pa_ = pa_simple_new(server, "zefo-monitor", PA_STREAM_RECORD, monitor.c_str(), "monitor", &spec, nullptr, &attr,
                      &error);
  if (pa_ == nullptr) {
    error_ = pa_strerror(error);
    return;
  }
  if (!Settle()) {
    // A failed read has already left its own message; only a timeout leaves error_ empty.
    if (error_.empty()) error_ = "the recording does not keep pace with the sink";
    pa_simple_free(pa_);
    pa_ = nullptr;
  }
}

bool MonitorRecorder::Settle() {
  using Clock = std::chrono::steady_clock;
  constexpr std::uint64_t kStretch = kRate / 10;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  // What a sink rendered ahead before the silence took hold arrives at once;
  // then each stretch takes about as long to arrive as it plays.
  while (Clock::now() < deadline) {
    const auto start = Clock::now();
    if (!ReadUntil(static_cast<double>(framesRead_ + kStretch), std::chrono::seconds(5))) return false;
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const double behind = FrameNow() - static_cast<double>(framesRead_);
    // A stretch is 4410 frames, 100 ms of sound. It counts as live if it took over 80 ms to arrive
    // and fewer than 882 frames (20 ms) are still on their way; a backlog arrives faster and fails
    // the first test.
    if (took > 0.8 * kStretch / kRate && behind < kRate / 50.0) return true;
  }
  return false;
}

MonitorRecorder::~MonitorRecorder() {
  // Runs before the members are destroyed, so the recording ends while keeper_ still exists.
  if (pa_ != nullptr) pa_simple_free(pa_);
}

double MonitorRecorder::FrameNow() {
  int error = 0;
  const pa_usec_t latency = pa_simple_get_latency(pa_, &error);
  // The latency is in microseconds: 10000 adds 441 frames to those already read.
  return static_cast<double>(framesRead_) + static_cast<double>(latency) * kRate / 1e6;
}

bool MonitorRecorder::Read() {
  int error = 0;
  if (pa_simple_read(pa_, chunk_.data(), chunk_.size() * sizeof(std::int16_t), &error) < 0) {
    error_ = pa_strerror(error);
    return false;
  }
  framesRead_ += kChunkFrames;
  return true;
}

int MonitorRecorder::Level(std::size_t index) const {
  int level = 0;
  // Samples are interleaved, so frame 5 is samples 10 and 11. Widening to int first lets -32768
  // give 32768.
  for (int c = 0; c < kChannels; ++c) level = std::max(level, std::abs(int{chunk_[index * kChannels + c]}));
  return level;
}

bool MonitorRecorder::ReadUntil(double frame, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Whole chunks are read, so this can overshoot: from 0, a target of 4410 stops at 4480. A frame
  // already passed returns true without reading.
  while (pa_ != nullptr && static_cast<double>(framesRead_) < frame) {
    if (std::chrono::steady_clock::now() >= deadline || !Read()) return false;
  }
  return pa_ != nullptr;
}

bool MonitorRecorder::ReadFor(std::chrono::milliseconds time, std::chrono::milliseconds timeout) {
  return ReadUntil(FrameNow() + static_cast<double>(time.count()) * kRate / 1000, timeout);
}

std::int64_t MonitorRecorder::WaitForSound(double from, int threshold, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pa_ != nullptr && std::chrono::steady_clock::now() < deadline) {
    if (!Read()) return -1;
    // Read has already counted this chunk, so its first frame lies one chunk back.
    const std::uint64_t first = framesRead_ - kChunkFrames;
    for (std::size_t i = 0; i < kChunkFrames; ++i) {
      const auto frame = static_cast<std::int64_t>(first + i);
      if (static_cast<double>(frame) >= from && Level(i) > threshold) return frame;
    }
  }
  return -1;
}

std::int64_t MonitorRecorder::WaitForSilence(double from, int threshold, std::size_t quiet,
                                             std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::int64_t start = -1;
  std::size_t run = 0;
  while (pa_ != nullptr && std::chrono::steady_clock::now() < deadline) {
    if (!Read()) return -1;
    const std::uint64_t first = framesRead_ - kChunkFrames;
    for (std::size_t i = 0; i < kChunkFrames; ++i) {
      const auto frame = static_cast<std::int64_t>(first + i);
      if (static_cast<double>(frame) < from) continue;
      if (Level(i) > threshold) {
        run = 0;
        continue;
      }
      // The run carries over from chunk to chunk, and a loud frame resets it. With quiet = 3 and
      // frame 200 loud, 201 to 203 quiet return 201.
      if (run++ == 0) start = frame;
      if (run >= quiet) return start;
    }
  }
  return -1;
}

double MonitorRecorder::MsUntilSound(const std::function<void()>& command, int threshold,
                                     std::chrono::milliseconds timeout) {
  // Taken before the command, so the time the command itself takes is part of the result.
  const double from = FrameNow();
  command();
  const std::int64_t frame = WaitForSound(from, threshold, timeout);
  return frame < 0 ? -1 : Ms(from, frame);
}

double MonitorRecorder::MsUntilSilence(const std::function<void()>& command, int threshold, std::size_t quiet,
                                       std::chrono::milliseconds timeout) {
  const double from = FrameNow();
  command();
  const std::int64_t frame = WaitForSilence(from, threshold, quiet, timeout);
  return frame < 0 ? -1 : Ms(from, frame);
}

}  // namespace zefo::test
