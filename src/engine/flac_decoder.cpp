// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC through libFLAC, reading through a ByteSource: 16-bit output at the
// stream's rate and channels, its length checked against the last frame.

#include "engine/flac_decoder.h"

#include "engine/bass.h"
#include "engine/block_decoder.h"
#include "engine/byte_source.h"
#include "engine/exact_length.h"
#include "engine/flac_frames.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace zefo::engine {
namespace {

constexpr std::uint32_t kCtypeFlac = BASS_CTYPE_STREAM_FLAC;
// Where the last frame is looked for when STREAMINFO does not give the
// largest frame, and at most.
constexpr std::size_t kDefaultTail = 64 * 1024;
constexpr std::size_t kLargestTail = 1024 * 1024;
constexpr std::size_t kId3v1Bytes = 128;
// A frame of constant subframes holds up to 65535 samples in a dozen bytes.
constexpr std::uint64_t kMostFramesPerByte = 8192;
// libFLAC itself hands over frames lost to damage as silence; a jump in the
// frame numbers further than this is no loss.
constexpr std::uint64_t kMostLostFrames = 1 << 20;
// process_single calls in a row that give no frame (each one consumes
// bytes), after which the rest of the data counts as not decodable.
constexpr int kMaxIdleCalls = 1 << 16;

class FlacDecoder final : public BlockDecoder {
 public:
  explicit FlacDecoder(std::unique_ptr<ByteSource> source)
      : BlockDecoder(kMostLostFrames), source_(std::move(source)) {}
  ~FlacDecoder() override {
    if (decoder_ != nullptr) FLAC__stream_decoder_delete(decoder_);
  }
  FlacDecoder(const FlacDecoder&) = delete;
  FlacDecoder& operator=(const FlacDecoder&) = delete;

  bool Open() {
    decoder_ = FLAC__stream_decoder_new();
    if (decoder_ == nullptr) return false;
    if (FLAC__stream_decoder_init_stream(decoder_, ReadCallback, SeekCallback, TellCallback, LengthCallback,
                                         EofCallback, WriteCallback, MetadataCallback, ErrorCallback,
                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
      return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || !haveInfo_) return false;
    return format_.rate != 0 && format_.channels != 0 && format_.channels <= FLAC__MAX_CHANNELS;
  }

  std::uint32_t ChannelType() const override { return kCtypeFlac; }

 protected:
  // STREAMINFO's count is believed when the file ends with the whole frame
  // that ends there; a file cut short, or with anything after its last
  // frame, is measured by decoding it.
  std::optional<std::uint64_t> DeclaredLength() override {
    const std::optional<std::uint64_t> end = EndOfLastFrame();
    if (!end || (info_.totalSamples != 0 && *end != info_.totalSamples) ||
        *end > source_->Size() * kMostFramesPerByte) {
      return std::nullopt;
    }
    return end;
  }

  bool DecodeBlock() override {
    tookFrame_ = false;
    for (int idle = 0; idle < kMaxIdleCalls; ++idle) {
      const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder_);
      if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED ||
          !FLAC__stream_decoder_process_single(decoder_)) {
        return false;
      }
      if (tookFrame_) return true;
    }
    return false;
  }

  bool SeekTo(std::uint64_t frame) override {
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder_);
    if (state == FLAC__STREAM_DECODER_SEEK_ERROR || state == FLAC__STREAM_DECODER_ABORTED) {
      FLAC__stream_decoder_flush(decoder_);
    }
    // The frame that holds `frame` is handed over from there, while seeking.
    if (FLAC__stream_decoder_seek_absolute(decoder_, frame)) return true;
    FLAC__stream_decoder_flush(decoder_);
    return false;
  }

  bool Rewind() override {
    return FLAC__stream_decoder_reset(decoder_) && FLAC__stream_decoder_process_until_end_of_metadata(decoder_);
  }

 private:
  static FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                    void* self) {
    const std::int64_t got = static_cast<FlacDecoder*>(self)->source_->Read(buffer, *bytes);
    if (got < 0) {
      *bytes = 0;
      return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    *bytes = static_cast<size_t>(got);
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  }
  static FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* self) {
    ByteSource& source = *static_cast<FlacDecoder*>(self)->source_;
    if (offset > source.Size()) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    return source.Seek(static_cast<std::int64_t>(offset), SEEK_SET) < 0 ? FLAC__STREAM_DECODER_SEEK_STATUS_ERROR
                                                                        : FLAC__STREAM_DECODER_SEEK_STATUS_OK;
  }
  static FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self) {
    *offset = static_cast<FLAC__uint64>(static_cast<FlacDecoder*>(self)->source_->Tell());
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  }
  static FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                        void* self) {
    *length = static_cast<FlacDecoder*>(self)->source_->Size();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  }
  static FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* self) {
    const ByteSource& source = *static_cast<FlacDecoder*>(self)->source_;
    return static_cast<std::uint64_t>(source.Tell()) >= source.Size();
  }
  static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                      const FLAC__int32* const buffer[], void* self) {
    static_cast<FlacDecoder*>(self)->TakeFrame(*frame, buffer);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }
  static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self) {
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
      static_cast<FlacDecoder*>(self)->TakeInfo(metadata->data.stream_info);
    }
  }
  // Damaged frames are reported here; libFLAC then goes on with the next one.
  static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

  void TakeInfo(const FLAC__StreamMetadata_StreamInfo& info) {
    // Metadata read again after a rewind, or a later stream's, changes nothing.
    if (haveInfo_) return;
    haveInfo_ = true;
    info_ = FlacStreamInfo{info.min_blocksize, info.max_blocksize, info.max_framesize, info.total_samples};
    format_ = PcmFormat{info.sample_rate, info.channels, 2};
    bitsPerSample_ = info.bits_per_sample;
  }

  // Called once or more in a process_single call: libFLAC hands over the
  // frames it lost as silence before the frame after them.
  void TakeFrame(const FLAC__Frame& frame, const FLAC__int32* const buffer[]) {
    const FLAC__FrameHeader& header = frame.header;
    if (header.channels != format_.channels) return;  // not this stream's: damage
    tookFrame_ = true;
    const std::size_t channels = format_.channels;
    const unsigned bits = header.bits_per_sample >= 4 && header.bits_per_sample <= 32 ? header.bits_per_sample
                                                                                      : bitsPerSample_;
    std::int16_t* out = AddFrames(header.number.sample_number, header.blocksize);
    for (std::size_t c = 0; c < channels; ++c) {
      const FLAC__int32* in = buffer[c];
      if (bits >= 16) {
        const unsigned shift = bits - 16;
        for (std::size_t i = 0; i < header.blocksize; ++i) out[i * channels + c] = static_cast<std::int16_t>(in[i] >> shift);
      } else {
        const unsigned shift = 16 - bits;
        for (std::size_t i = 0; i < header.blocksize; ++i) {
          out[i * channels + c] = static_cast<std::int16_t>(static_cast<std::uint32_t>(in[i]) << shift);
        }
      }
    }
  }

  // The end of the frame that ends the file (before an ID3v1 tag); the
  // source is left where libFLAC had it.
  std::optional<std::uint64_t> EndOfLastFrame() {
    const std::uint64_t size = source_->Size();
    const std::int64_t resumeAt = source_->Tell();
    std::size_t want = info_.maxFrameBytes > 0 ? info_.maxFrameBytes + std::size_t{64} : kDefaultTail;
    want = static_cast<std::size_t>(std::min<std::uint64_t>({want + kId3v1Bytes, kLargestTail, size}));
    std::vector<unsigned char> tail(want);
    const bool read = source_->Seek(static_cast<std::int64_t>(size - want), SEEK_SET) >= 0 &&
                      source_->Read(tail.data(), want) == static_cast<std::int64_t>(want);
    source_->Seek(resumeAt, SEEK_SET);
    if (!read) return std::nullopt;
    if (want >= kId3v1Bytes && std::memcmp(&tail[want - kId3v1Bytes], "TAG", 3) == 0) tail.resize(want - kId3v1Bytes);
    return FlacEndSample(tail.data(), tail.size(), info_);
  }

  std::unique_ptr<ByteSource> source_;
  FLAC__StreamDecoder* decoder_ = nullptr;
  bool haveInfo_ = false;
  FlacStreamInfo info_;
  unsigned bitsPerSample_ = 16;
  bool tookFrame_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenFlacDecoder(std::unique_ptr<ByteSource> source) {
  const ByteSource& read = *source;
  auto decoder = std::make_unique<FlacDecoder>(std::move(source));
  if (!decoder->Open()) return nullptr;
  return HoldToItsLength(std::move(decoder), read);
}

}  // namespace zefo::engine
