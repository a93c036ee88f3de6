// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC frame headers read from raw bytes, and where the last whole frame at
// the end of a file says the stream ends: the check that makes a FLAC
// file's declared length believable without decoding it.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zefo::engine {

// What the STREAMINFO block says about the frames.
struct FlacStreamInfo {
  std::uint32_t minBlockSize = 0;
  std::uint32_t maxBlockSize = 0;
  std::uint32_t maxFrameBytes = 0;  // 0: not known
  std::uint64_t totalSamples = 0;   // 0: not known
};

struct FlacFrameHeader {
  std::uint64_t firstSample = 0;
  std::uint32_t blockSize = 0;
};

// The frame header at the start of `bytes` (`size` of them), with its CRC-8
// checked; nothing unless it is one. The first sample of a frame of a
// fixed-blocksize stream is its number times the stream's block size, which
// is known only when STREAMINFO gives the same smallest and largest size.
std::optional<FlacFrameHeader> ParseFlacFrameHeader(const unsigned char* bytes, std::size_t size,
                                                    const FlacStreamInfo& info);

// The sample after the last one of the frame that ends exactly at the end of
// `tail` (the last bytes of a file), its header and CRC-16 checked; nothing
// when the bytes do not end with a whole frame.
std::optional<std::uint64_t> FlacEndSample(const unsigned char* tail, std::size_t size, const FlacStreamInfo& info);

}  // namespace zefo::engine
