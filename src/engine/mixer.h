// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The streams that play on the output, mixed into 16-bit stereo frames with
// the software gain. The output's own thread pulls the mix; the engine
// attaches and detaches streams from any other thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zefo::engine {

class Stream;

class Mixer {
 public:
  using Clock = std::chrono::steady_clock;

  void Attach(const std::shared_ptr<Stream>& stream);
  // Once this returns the mix no longer touches the stream.
  void Detach(const Stream* stream);
  void DetachAll();
  bool AnyPlaying();

  // 0..100, applied from the next mix on.
  void SetGain(std::uint32_t volume) { gain_.store(static_cast<std::int32_t>(volume) * kUnityGain / 100); }

  // Mixes up to `frames` frames into `out` at `now`, for a device that
  // plays them after the `ahead` frames it already holds. Returns how many
  // frames the streams gave (the longest of them; the others are silent
  // after their end); `out` beyond that is left as it was.
  std::size_t Fill(std::int16_t* out, std::size_t frames, Clock::time_point now, std::size_t ahead);

  // The output dropped what it held and had not played: every stream takes
  // back what it handed over unheard and plays it again from there.
  void TakeBack();

  // Called from the output's thread, outside any lock of the mixer, after a
  // stream has played out.
  void SetEndNotice(void (*notice)(void*), void* context) {
    endNotice_ = notice;
    endContext_ = context;
  }

 private:
  static constexpr std::int32_t kUnityGain = 1 << 16;

  std::atomic<std::int32_t> gain_{kUnityGain};
  void (*endNotice_)(void*) = nullptr;
  void* endContext_ = nullptr;
  std::mutex mutex_;  // guards streams_ and mix_
  std::vector<std::shared_ptr<Stream>> streams_;
  std::vector<std::int32_t> mix_;
};

}  // namespace zefo::engine
