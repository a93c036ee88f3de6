#pragma once

#include "playback/engine/decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct _SDL_AudioStream;

namespace zefo::engine {

// Converts a stream's samples to 16-bit stereo at the output rate (SDL's
// audio stream: channel mapping and resampling).
class RateConverter {
 public:
  // nullptr when SDL cannot convert from `from`.
  static std::unique_ptr<RateConverter> Create(const PcmFormat& from, std::uint32_t outputRate);
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  void Put(const void* frames, std::size_t count);
  // Pushes out what the resampler still holds, at the end of the input.
  void Flush();
  void Clear();
  // Replaces `out` with every converted frame ready (2 samples a frame).
  void Take(std::vector<std::int16_t>& out);

 private:
  RateConverter(_SDL_AudioStream* stream, std::uint32_t frameBytes) : stream_(stream), frameBytes_(frameBytes) {}

  _SDL_AudioStream* stream_;
  std::uint32_t frameBytes_;
};

}  // namespace zefo::engine
