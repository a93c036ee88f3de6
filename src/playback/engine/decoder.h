#pragma once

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
  std::uint32_t bytes_per_sample = 2;  // 1 or 2

  std::uint32_t FrameBytes() const { return channels * bytes_per_sample; }
};

// What a file holds, told by its first bytes.
enum class Container { kUnknown, kWave, kOgg, kMpeg };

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

// `length_declared`: the file's own header gives the exact length, so no scan
// of the frame headers is needed to measure it.
std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<ByteSource> source, std::uint32_t channel_type,
                                         bool length_declared);
std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource> source);
std::unique_ptr<Decoder> OpenWaveDecoder(std::unique_ptr<ByteSource> source);

// Chooses the decoder by the content; nullptr when none takes the data.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source);

}  // namespace zefo::engine
