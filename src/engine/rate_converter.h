// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct _SDL_AudioStream;

namespace zefo::engine {

struct SdlLibrary;

// Converts a stream's samples to 16-bit stereo at the output rate (SDL's
// audio stream: channel mapping and resampling). Samples already in that
// format pass through unchanged, without SDL.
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
  RateConverter(const SdlLibrary* sdl, _SDL_AudioStream* stream, std::uint32_t frameBytes)
      : sdl_(sdl), stream_(stream), frameBytes_(frameBytes) {}

  const SdlLibrary* sdl_;     // null when the samples pass through
  _SDL_AudioStream* stream_;  // likewise
  std::uint32_t frameBytes_;
  std::vector<std::int16_t> passed_;  // what passes through, until taken
};

}  // namespace zefo::engine
