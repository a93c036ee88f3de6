// SPDX-License-Identifier: GPL-3.0-or-later
// The length of a plain Ogg Vorbis file read from its pages, as vorbisfile
// reckons it, without setting up a decoder (whose setup header, with its
// codebooks, costs far more to unpack than the rest of a measure).

#pragma once

#include <cstdint>
#include <optional>

namespace zefo::engine {

class ByteSource;

// A Vorbis packet of a single byte decodes to at most 4096 frames: no
// length that promises more per byte of the file is believed.
inline constexpr std::uint64_t kVorbisMostFramesPerByte = 4096;

struct VorbisLength {
  std::uint64_t frames = 0;
  std::uint32_t rate = 0;
};

// The length and rate a Vorbis decoder of `source` reports, for a file of
// one Vorbis stream whose pages, from the first to the first one that ends
// audio, are whole, in sequence and of that stream alone, and whose last
// page is that stream's and dates its end. Nothing for any other file
// (chained or multiplexed streams, damage near the start or the end, more
// frames than the file's size can hold, headers the decoder would refuse),
// which the decoder itself must then measure. The source's position is left
// anywhere.
std::optional<VorbisLength> VorbisLengthFromPages(ByteSource& source);

}  // namespace zefo::engine
