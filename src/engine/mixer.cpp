// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mixer.h"

#include "engine/stream.h"

#include <algorithm>

namespace zefo::engine {

void Mixer::Attach(const std::shared_ptr<Stream>& stream) {
  std::lock_guard lock(mutex_);
  // A stream attached twice would be mixed twice, so a second call changes nothing.
  if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end()) streams_.push_back(stream);
}

void Mixer::Detach(const Stream* stream) {
  std::lock_guard lock(mutex_);
  std::erase_if(streams_, [stream](const std::shared_ptr<Stream>& s) { return s.get() == stream; });
}

void Mixer::DetachAll() {
  std::lock_guard lock(mutex_);
  streams_.clear();
}

bool Mixer::AnyPlaying() {
  std::lock_guard lock(mutex_);
  return std::any_of(streams_.begin(), streams_.end(), [](const auto& s) { return s->IsPlaying(); });
}

std::size_t Mixer::Fill(std::int16_t* out, std::size_t frames, Clock::time_point now, std::size_t ahead) {
  bool ended = false;
  std::size_t mixed = 0;
  {
    std::lock_guard lock(mutex_);
    // Sums are kept in 32 bits, so that loud streams together can pass the 16-bit range and are
    // clamped only after the gain.
    mix_.assign(frames * 2, 0);
    for (const auto& stream : streams_) mixed = std::max(mixed, stream->MixInto(mix_.data(), frames, now, ahead, ended));
    // Read once, so one mix has one gain. Volume 50 gives 32768, which turns a sample of 20000
    // into 20000 * 32768 >> 16 = 10000.
    const std::int64_t gain = gain_.load();
    for (std::size_t i = 0; i < mixed * 2; ++i) {
      const std::int64_t scaled = (std::int64_t{mix_[i]} * gain) >> 16;
      out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
    }
  }
  // The lock is released by now, so the notice may call back into the mixer without a deadlock.
  if (ended && endNotice_ != nullptr) endNotice_(endContext_);
  return mixed;
}

void Mixer::TakeBack() {
  std::lock_guard lock(mutex_);
  for (const auto& stream : streams_) stream->TakeBack();
}

}  // namespace zefo::engine
