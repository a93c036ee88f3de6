// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zefo::engine {

// A fixed-size FIFO of interleaved 16-bit stereo frames. Not locked: its
// owner guards it.
class PcmRing {
 public:
  explicit PcmRing(std::size_t capacityFrames) : samples_(capacityFrames * 2) {}

  std::size_t Capacity() const { return samples_.size() / 2; }
  std::size_t Available() const { return count_; }
  std::size_t Free() const { return Capacity() - count_; }
  void Clear() { head_ = count_ = 0; }

  // Appends up to Free() frames; returns how many were taken.
  std::size_t Write(const std::int16_t* frames, std::size_t count);
  // Removes up to `count` frames, adding them to `mix` (2 values a frame).
  std::size_t MixInto(std::int32_t* mix, std::size_t count);

 private:
  std::vector<std::int16_t> samples_;
  std::size_t head_ = 0;   // first frame held
  std::size_t count_ = 0;  // frames held
};

}  // namespace zefo::engine
