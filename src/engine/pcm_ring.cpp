// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pcm_ring.h"

#include <algorithm>
#include <cstring>

namespace zefo::engine {

std::size_t PcmRing::Write(const std::int16_t* frames, std::size_t count) {
  count = std::min(count, Free());
  const std::size_t capacity = Capacity();
  std::size_t tail = (head_ + count_) % capacity;
  std::size_t left = count;
  while (left > 0) {
    // A write takes at most two copies, split at the buffer's end: with capacity 8, head_ 6 and
    // count_ 1, three frames go to slot 7, then 0 and 1.
    const std::size_t run = std::min(left, capacity - tail);
    std::memcpy(&samples_[tail * 2], frames, run * 2 * sizeof(std::int16_t));
    frames += run * 2;
    left -= run;
    tail = (tail + run) % capacity;
  }
  count_ += count;
  return count;
}

std::size_t PcmRing::MixInto(std::int32_t* mix, std::size_t count) {
  count = std::min(count, count_);
  const std::size_t capacity = Capacity();
  std::size_t left = count;
  while (left > 0) {
    const std::size_t run = std::min(left, capacity - head_);
    const std::int16_t* from = &samples_[head_ * 2];
    // Adds to what `mix` already holds, so the caller must set it beforehand; 32 bits leave room
    // for sums beyond the 16-bit range.
    for (std::size_t i = 0; i < run * 2; ++i) mix[i] += from[i];
    mix += run * 2;
    left -= run;
    head_ = (head_ + run) % capacity;
  }
  count_ -= count;
  // Once empty, the ring starts over at slot 0, so the next write is one unbroken copy.
  if (count_ == 0) head_ = 0;
  return count;
}

}  // namespace zefo::engine
