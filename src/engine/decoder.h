// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface every decoder offers, and the choice of the decoder by content.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zefo::engine {

class ByteSource;

// The sample format a decoder delivers: interleaved 16-bit signed native
// samples, or 8-bit unsigned ones for 8-bit source data.
struct PcmFormat {
  std::uint32_t rate = 0;
  std::uint32_t channels = 0;
  std::uint32_t bytesPerSample = 2;  // 1 or 2

  std::uint32_t FrameBytes() const { return channels * bytesPerSample; }
};

// What a file holds, told by its first bytes.
enum class Container { Unknown, Wave, OggVorbis, OggOpus, Flac, Mpeg };

// One decoded stream. Not thread-safe: one thread at a time.
class Decoder {
 public:
  virtual ~Decoder() = default;

  virtual PcmFormat Format() const = 0;
  // A channel type value reported by BASS_ChannelGetInfo.
  virtual std::uint32_t ChannelType() const = 0;
  // The stream's length in frames; exact (the number of frames Read delivers
  // from the start), which may cost one pass over the file's frame headers.
  virtual std::uint64_t LengthFrames() = 0;
  // Reads up to `frames` frames into `out`; 0 at the end or on an error.
  virtual std::size_t Read(void* out, std::size_t frames) = 0;
  // Positions the next Read at `frame`; false when that is not possible.
  virtual bool Seek(std::uint64_t frame) = 0;
};

struct Sniffed;

// Chooses the decoder by the content; nullptr when none takes the data.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source);
// The same for a source already sniffed (SniffContent) and at its start.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, const Sniffed& sniffed);

}  // namespace zefo::engine
