// SPDX-License-Identifier: GPL-3.0-or-later
// Ogg Opus through libopusfile, reading through a ByteSource. libopusfile
// drops the pre-skip, trims the end, applies the header's output gain and
// seeks by granule positions; the output is 16-bit at 48 kHz, mono or
// stereo, with more channels mixed down to stereo.

#include "engine/opus_decoder.h"

#include "engine/bass.h"
#include "engine/block_decoder.h"
#include "engine/byte_source.h"
#include "engine/exact_length.h"
#include "engine/opus_length.h"

#include <opusfile.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace zefo::engine {
namespace {

constexpr std::uint32_t kCtypeOpus = BASS_CTYPE_STREAM_OPUS;
// 120 ms, the longest an Opus packet lasts.
constexpr std::size_t kDecodeFrames = 5760;
// A hole longer than this is no loss but a granule position damaged.
constexpr std::uint64_t kMostLostFrames = 10 * kOpusRate;
// Read errors in a row (holes, bad packets: each skips data) after which the
// rest counts as not decodable.
constexpr int kMaxErrorsInARow = 1 << 16;

int ReadCallback(void* handle, unsigned char* buffer, int bytes) {
  if (bytes <= 0) return 0;
  return static_cast<int>(static_cast<ByteSource*>(handle)->Read(buffer, static_cast<std::size_t>(bytes)));
}

int SeekCallback(void* handle, opus_int64 offset, int whence) {
  return static_cast<ByteSource*>(handle)->Seek(offset, whence) < 0 ? -1 : 0;
}

opus_int64 TellCallback(void* handle) { return static_cast<ByteSource*>(handle)->Tell(); }

class OpusDecoder final : public BlockDecoder {
 public:
  explicit OpusDecoder(std::unique_ptr<ByteSource> source)
      : BlockDecoder(kMostLostFrames), source_(std::move(source)) {}
  ~OpusDecoder() override { Close(); }
  OpusDecoder(const OpusDecoder&) = delete;
  OpusDecoder& operator=(const OpusDecoder&) = delete;

  // A file whose pages cannot be searched (damaged granule positions, a
  // link that cannot be found again) is opened as a stream read from the
  // start: it plays, and is measured and positioned by decoding.
  bool Open() {
    if (!OpenFile(true) && !OpenFile(false)) return false;
    const int links = seekable_ ? op_link_count(file_) : 1;
    const int channels = op_channel_count(file_, 0);
    bool sameChannels = true;
    for (int link = 1; link < links; ++link) sameChannels = sameChannels && op_channel_count(file_, link) == channels;
    stereoMix_ = channels > 2 || !sameChannels;
    format_ = PcmFormat{kOpusRate, stereoMix_ ? 2u : static_cast<std::uint32_t>(channels), 2};
    decoded_.resize(kDecodeFrames * format_.channels);
    return channels > 0;
  }

  std::uint32_t ChannelType() const override { return kCtypeOpus; }

 protected:
  // The granule positions give the length; where they promise more than
  // any Opus data of this size can hold, they are damaged.
  std::optional<std::uint64_t> DeclaredLength() override {
    const ogg_int64_t total = seekable_ ? op_pcm_total(file_, -1) : -1;
    if (total < 0 || static_cast<std::uint64_t>(total) > source_->Size() * kOpusMostFramesPerByte) return std::nullopt;
    return static_cast<std::uint64_t>(total);
  }

  // Samples lost in a hole (damaged or missing pages) are played as silence,
  // so that what follows stays where its granule positions put it.
  bool DecodeBlock() override {
    const std::size_t channels = format_.channels;
    for (int errors = 0; errors < kMaxErrorsInARow; ++errors) {
      int link = 0;
      const int room = static_cast<int>(decoded_.size());
      const int got = stereoMix_ ? op_read_stereo(file_, decoded_.data(), room)
                                 : op_read(file_, decoded_.data(), room, &link);
      if (got == OP_HOLE || got == OP_EBADPACKET) continue;
      // The end, an error that ends the stream, or (read from the start) a
      // link with another channel count.
      if (got <= 0 || (!stereoMix_ && static_cast<std::size_t>(op_channel_count(file_, link)) != channels)) {
        return false;
      }
      const ogg_int64_t next = op_pcm_tell(file_);
      const std::optional<std::uint64_t> first =
          next >= got ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(next - got)) : std::nullopt;
      std::copy_n(decoded_.data(), static_cast<std::size_t>(got) * channels,
                  AddFrames(first, static_cast<std::size_t>(got)));
      return true;
    }
    return false;
  }

  bool SeekTo(std::uint64_t frame) override {
    return seekable_ && op_pcm_seek(file_, static_cast<ogg_int64_t>(frame)) == 0;
  }

  bool Rewind() override {
    if (seekable_ && op_raw_seek(file_, 0) == 0) return true;
    Close();
    return OpenFile(false);
  }

 private:
  bool OpenFile(bool seekable) {
    if (source_->Seek(0, SEEK_SET) < 0) return false;
    const OpusFileCallbacks callbacks{ReadCallback, seekable ? SeekCallback : nullptr,
                                      seekable ? TellCallback : nullptr, nullptr};
    file_ = op_open_callbacks(source_.get(), &callbacks, nullptr, 0, nullptr);
    seekable_ = file_ != nullptr && seekable;
    return file_ != nullptr;
  }

  void Close() {
    if (file_ != nullptr) op_free(file_);
    file_ = nullptr;
  }

  std::unique_ptr<ByteSource> source_;
  OggOpusFile* file_ = nullptr;
  bool seekable_ = false;
  bool stereoMix_ = false;
  std::vector<opus_int16> decoded_;
};

}  // namespace

std::unique_ptr<Decoder> OpenOpusDecoder(std::unique_ptr<ByteSource> source) {
  const ByteSource& read = *source;
  auto decoder = std::make_unique<OpusDecoder>(std::move(source));
  if (!decoder->Open()) return nullptr;
  return HoldToItsLength(std::move(decoder), read);
}

}  // namespace zefo::engine
