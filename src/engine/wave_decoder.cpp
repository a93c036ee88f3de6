// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files through libsndfile, reading through a ByteSource.

#include "engine/wave_decoder.h"

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/exact_length.h"

#include <sndfile.h>

#include <cstdio>
#include <vector>

namespace zefo::engine {
namespace {

// Decodes WAV, WAVEX and RF64 data by giving libsndfile callbacks that read from a ByteSource.
// Opening checks the header, then hands the source and the libsndfile handle to one decoder
// object, which delivers 8-bit or 16-bit frames. Reading, seeking and measuring the length by
// decoding all move the same file position.
constexpr std::uint32_t kCtypeWav = BASS_CTYPE_STREAM_WAV;
constexpr std::size_t kCountFrames = 4096;

sf_count_t LengthCallback(void* handle) { return static_cast<sf_count_t>(static_cast<ByteSource*>(handle)->Size()); }
sf_count_t SeekCallback(sf_count_t offset, int whence, void* handle) {
  return static_cast<ByteSource*>(handle)->Seek(offset, whence);
}
sf_count_t ReadCallback(void* buffer, sf_count_t count, void* handle) {
  // A failed read is reported as 0 bytes, which libsndfile takes as the end of the data.
  const std::int64_t got = static_cast<ByteSource*>(handle)->Read(buffer, static_cast<std::size_t>(count));
  return got > 0 ? got : 0;
}
sf_count_t WriteCallback(const void*, sf_count_t, void*) { return 0; }
sf_count_t TellCallback(void* handle) { return static_cast<ByteSource*>(handle)->Tell(); }

class WaveDecoder final : public Decoder {
 public:
  WaveDecoder(std::unique_ptr<ByteSource> source, SNDFILE* file, const SF_INFO& info)
      : source_(std::move(source)), file_(file) {
    // Only 8-bit PCM keeps one byte per sample; every other encoding, such as 24-bit or float,
    // comes out as 16-bit.
    const bool eightBit = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 ||
                           (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_S8;
    format_ = PcmFormat{static_cast<std::uint32_t>(info.samplerate), static_cast<std::uint32_t>(info.channels),
                        eightBit ? 1u : 2u};
    length_ = info.frames > 0 ? static_cast<std::uint64_t>(info.frames) : 0;
    // Float data above full scale is clipped rather than wrapped around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  }
  // Closes the file in the destructor body, while source_, which the callbacks use, still exists.
  ~WaveDecoder() override { sf_close(file_); }

  PcmFormat Format() const override { return format_; }
  std::uint32_t ChannelType() const override { return kCtypeWav; }
  // For a 1000-byte stereo source the limit is 8000 samples: a header count of 4000 frames is
  // kept, 4001 leads to decoding. Counting leaves the file at frame 0.
  std::uint64_t LengthFrames() override {
    // Even the most compressed WAV data takes a bit per sample; a header that
    // promises more frames than that is damaged, and the length is what decodes.
    if (length_ * format_.channels > source_->Size() * 8) length_ = CountDecodedFrames();
    return length_;
  }

  // Returns whole frames, not bytes, and 0 both at the end and on an error.
  std::size_t Read(void* out, std::size_t frames) override {
    if (format_.bytesPerSample == 2) {
      const sf_count_t got = sf_readf_short(file_, static_cast<short*>(out), static_cast<sf_count_t>(frames));
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // 8-bit data is delivered as unsigned bytes, the way 8-bit WAV stores it.
    scratch_.resize(frames * format_.channels);
    const sf_count_t got = sf_readf_short(file_, scratch_.data(), static_cast<sf_count_t>(frames));
    if (got <= 0) return 0;
    auto* bytes = static_cast<unsigned char*>(out);
    const std::size_t samples = static_cast<std::size_t>(got) * format_.channels;
    for (std::size_t i = 0; i < samples; ++i) {
      // libsndfile puts 8-bit samples in the high byte of a short, so the shift recovers them and
      // 128 makes them unsigned: -32768 gives 0, 0 gives 128, 32512 gives 255.
      bytes[i] = static_cast<unsigned char>((scratch_[i] >> 8) + 128);
    }
    return static_cast<std::size_t>(got);
  }

  bool Seek(std::uint64_t frame) override {
    return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
  }

 private:
  // Decodes from the start in blocks until nothing more comes, then rewinds. Gives 0 if the file
  // cannot be rewound first.
  std::uint64_t CountDecodedFrames() {
    std::vector<short> buffer(kCountFrames * format_.channels);
    std::uint64_t frames = 0;
    if (sf_seek(file_, 0, SEEK_SET) < 0) return 0;
    for (;;) {
      const sf_count_t got = sf_readf_short(file_, buffer.data(), static_cast<sf_count_t>(kCountFrames));
      if (got <= 0) break;
      frames += static_cast<std::uint64_t>(got);
    }
    sf_seek(file_, 0, SEEK_SET);
    return frames;
  }

  std::unique_ptr<ByteSource> source_;
  SNDFILE* file_;
  PcmFormat format_;
  std::uint64_t length_ = 0;
  std::vector<short> scratch_;
};

}  // namespace

std::unique_ptr<Decoder> OpenWaveDecoder(std::unique_ptr<ByteSource> source) {
  SF_VIRTUAL_IO io{LengthCallback, SeekCallback, ReadCallback, WriteCallback, TellCallback};
  SF_INFO info{};
  // The callbacks get the raw pointer, which stays good when the unique_ptr is later moved, since
  // the object itself stays in place.
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, source.get());
  if (file == nullptr) return nullptr;
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) || info.channels <= 0 ||
      info.samplerate <= 0) {
    // No decoder object owns the handle yet, so it is closed here.
    sf_close(file);
    return nullptr;
  }
  // Taken before the move below empties the pointer.
  const ByteSource& read = *source;
  return HoldToItsLength(std::make_unique<WaveDecoder>(std::move(source), file, info), read);
}

}  // namespace zefo::engine
