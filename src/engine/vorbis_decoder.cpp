// SPDX-License-Identifier: GPL-3.0-or-later
// Ogg Vorbis through libvorbisfile, reading through a ByteSource.

#include "engine/vorbis_decoder.h"

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/exact_length.h"
#include "engine/vorbis_length.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstdio>
#include <optional>
#include <vector>

namespace zefo::engine {
namespace {

constexpr std::uint32_t kCtypeOgg = BASS_CTYPE_STREAM_OGG;
constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
constexpr std::size_t kCountFrames = 4096;

size_t ReadCallback(void* buffer, size_t size, size_t count, void* handle) {
  if (size == 0) return 0;
  const std::int64_t got = static_cast<ByteSource*>(handle)->Read(buffer, size * count);
  return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int SeekCallback(void* handle, ogg_int64_t offset, int whence) {
  return static_cast<ByteSource*>(handle)->Seek(offset, whence) < 0 ? -1 : 0;
}

long TellCallback(void* handle) { return static_cast<long>(static_cast<ByteSource*>(handle)->Tell()); }

class VorbisDecoder final : public Decoder {
 public:
  explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  ~VorbisDecoder() override {
    if (open_) ov_clear(&file_);
  }

  bool Open() {
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(source_.get(), &file_, nullptr, 0, callbacks) != 0) return false;
    open_ = true;
    const vorbis_info* info = ov_info(&file_, 0);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0) return false;
    format_ = PcmFormat{static_cast<std::uint32_t>(info->rate), static_cast<std::uint32_t>(info->channels), 2};
    return true;
  }

  PcmFormat Format() const override { return format_; }
  std::uint32_t ChannelType() const override { return kCtypeOgg; }
  std::uint64_t LengthFrames() override {
    if (length_) return *length_;
    // The links of a chained file play while they keep the first one's format.
    std::uint64_t total = 0;
    for (int link = 0; link < ov_streams(&file_) && SameFormat(ov_info(&file_, link)); ++link) {
      const ogg_int64_t frames = ov_pcm_total(&file_, link);
      if (frames > 0) total += static_cast<std::uint64_t>(frames);
    }
    // The length comes from the granule positions of the pages; where they
    // promise more than any Vorbis data of this size can hold, they are
    // damaged, and the length is what decodes.
    length_ = total <= source_->Size() * kVorbisMostFramesPerByte ? total : CountDecodedFrames();
    return *length_;
  }

  std::size_t Read(void* out, std::size_t frames) override {
    auto* bytes = static_cast<char*>(out);
    const std::size_t wanted = frames * format_.FrameBytes();
    std::size_t done = 0;
    while (done < wanted) {
      int section = 0;
      const long got = ov_read(&file_, bytes + done, static_cast<int>(wanted - done), kBigEndian, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
      if (got <= 0) break;
      // A chained stream whose next part has another format ends here.
      if (!SameFormat(ov_info(&file_, section))) break;
      done += static_cast<std::size_t>(got);
    }
    return done / format_.FrameBytes();
  }

  bool Seek(std::uint64_t frame) override {
    return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0;
  }

 private:
  bool SameFormat(const vorbis_info* info) const {
    return info != nullptr && static_cast<std::uint32_t>(info->channels) == format_.channels &&
           static_cast<std::uint32_t>(info->rate) == format_.rate;
  }

  std::uint64_t CountDecodedFrames() {
    std::vector<unsigned char> buffer(kCountFrames * format_.FrameBytes());
    std::uint64_t frames = 0;
    if (ov_pcm_seek(&file_, 0) != 0 && ov_raw_seek(&file_, 0) != 0) return 0;
    while (const std::size_t got = Read(buffer.data(), kCountFrames)) frames += got;
    ov_raw_seek(&file_, 0);
    return frames;
  }

  std::unique_ptr<ByteSource> source_;
  OggVorbis_File file_{};
  bool open_ = false;
  PcmFormat format_;
  std::optional<std::uint64_t> length_;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource> source) {
  const ByteSource& read = *source;
  auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
  if (!decoder->Open()) return nullptr;
  return HoldToItsLength(std::move(decoder), read);
}

}  // namespace zefo::engine
