// SPDX-License-Identifier: GPL-3.0-or-later
// The length of a plain Ogg Opus file read from its pages, as opusfile
// reckons it, without opening a decoder (whose set-up costs many times more
// than the rest of a measure).

#pragma once

#include <cstdint>
#include <optional>

namespace zefo::engine {

class ByteSource;

// Opus decodes at this rate whatever the rate of what was encoded.
inline constexpr std::uint32_t kOpusRate = 48000;
// An Opus packet of a single byte decodes to at most 120 ms: no length that
// promises more per byte of the file is believed.
inline constexpr std::uint64_t kOpusMostFramesPerByte = 5760;

// The length in 48 kHz frames that the Opus decoder of `source` reports, for
// a file of one Opus stream whose pages, from the first to the first one
// that ends an audio packet, are whole, in sequence and of that stream
// alone, and whose last page is that stream's, dates its end and ends the
// file. Nothing for any other file (chained or multiplexed streams, damage
// near the start or the end, bytes after the last page, a start or an end
// opusfile would not take, more frames than the file's size can hold),
// which the decoder itself must then measure. The source's position is left
// anywhere.
std::optional<std::uint64_t> OpusLengthFromPages(ByteSource& source);

}  // namespace zefo::engine
