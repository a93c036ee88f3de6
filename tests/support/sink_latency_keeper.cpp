// SPDX-License-Identifier: GPL-3.0-or-later
#include "sink_latency_keeper.h"

#include <pulse/error.h>

#include <cstdint>
#include <vector>

namespace zefo::test {
namespace {

// Feeds a playback stream with silence for as long as the object lives. The constructor opens the
// stream with a short target buffer and starts Play on a thread, where the blocking write sets the
// pace. The destructor raises quit_ and joins before it frees the stream, since the thread uses it
// until then.
constexpr int kChannels = 2;

}  // namespace

SinkLatencyKeeper::SinkLatencyKeeper(const char* server, const char* sink, int rate, std::size_t chunkFrames) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), kChannels};
  pa_buffer_attr keep{};
  keep.maxlength = static_cast<std::uint32_t>(-1);
  // Four chunks: 128 frames give 4 * 128 * 2 * 2 = 2048 bytes, about 12 ms at 44100 Hz.
  keep.tlength = static_cast<std::uint32_t>(4 * chunkFrames * kChannels * sizeof(std::int16_t));
  keep.prebuf = static_cast<std::uint32_t>(-1);
  keep.minreq = static_cast<std::uint32_t>(-1);
  int error = 0;
  stream_ = pa_simple_new(server, "zefo-test", PA_STREAM_PLAYBACK, sink, "keeper", &spec, nullptr, &keep, &error);
  if (stream_ == nullptr) {
    error_ = pa_strerror(error);
    return;
  }
  thread_ = std::thread(&SinkLatencyKeeper::Play, this, chunkFrames);
}

SinkLatencyKeeper::~SinkLatencyKeeper() {
  quit_ = true;
  if (thread_.joinable()) thread_.join();
  if (stream_ != nullptr) pa_simple_free(stream_);
}

void SinkLatencyKeeper::Play(std::size_t chunkFrames) {
  const std::vector<std::int16_t> silence(chunkFrames * kChannels);
  int error = 0;
  while (!quit_ && pa_simple_write(stream_, silence.data(), silence.size() * sizeof(std::int16_t), &error) == 0) {
  }
}

}  // namespace zefo::test
