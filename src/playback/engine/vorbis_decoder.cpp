// Ogg Vorbis through libvorbisfile, reading through a ByteSource.

#include "playback/engine/vorbis_decoder.h"

#include "playback/engine/bass.h"
#include "playback/engine/byte_source.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstdio>

namespace zefo::engine {
namespace {

constexpr std::uint32_t kCtypeOgg = BASS_CTYPE_STREAM_OGG;
constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;

// Counts whole items as fread does: 10 bytes with a size of 4 give 2. A failed read gives 0, as at
// the end of the data.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* handle) {
  if (size == 0) return 0;
  const std::int64_t got = static_cast<ByteSource*>(handle)->Read(buffer, size * count);
  return got > 0 ? static_cast<size_t>(got) / size : 0;
}

// libvorbisfile expects 0 for success, as from fseek, so the value Seek returns must not be passed
// through.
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
    // No close callback: the source belongs to source_, which is destroyed after the destructor's
    // ov_clear.
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(source_.get(), &file_, nullptr, 0, callbacks) != 0) return false;
    // Set before the checks below, so that the destructor also clears a file whose info is
    // refused.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, 0);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0) return false;
    format_ = PcmFormat{static_cast<std::uint32_t>(info->rate), static_cast<std::uint32_t>(info->channels), 2};
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    // ov_pcm_total gives a negative code when the source cannot seek; the length is then 0.
    length_ = total > 0 ? static_cast<std::uint64_t>(total) : 0;
    return true;
  }

  PcmFormat Format() const override { return format_; }
  std::uint32_t ChannelType() const override { return kCtypeOgg; }
  std::uint64_t LengthFrames() override { return length_; }

  std::size_t Read(void* out, std::size_t frames) override {
    auto* bytes = static_cast<char*>(out);
    const std::size_t wanted = frames * format_.FrameBytes();
    std::size_t done = 0;
    // One ov_read returns no more than a packet's worth, so it is called until the request is
    // full: 1000 stereo frames are 4000 bytes.
    while (done < wanted) {
      int section = 0;
      const long got = ov_read(&file_, bytes + done, static_cast<int>(wanted - done), kBigEndian, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
      // Frames decoded before the end or an error are still returned; 0 comes back only when there
      // were none.
      if (got <= 0) {
        Ended();
        break;
      }
      // On a mismatch the bytes just read are left out of done, so the caller does not count
      // samples in another format.
      const vorbis_info* info = ov_info(&file_, section);
      if (info == nullptr || static_cast<std::uint32_t>(info->channels) != format_.channels ||
          static_cast<std::uint32_t>(info->rate) != format_.rate) {
        // A chained stream whose next part has another format ends here.
        Ended();
        break;
      }
      done += static_cast<std::size_t>(got);
    }
    return done / format_.FrameBytes();
  }

  bool Seek(std::uint64_t frame) override {
    return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0;
  }

 private:
  // Replaces the announced length by the position reached, so that LengthFrames follows what could
  // be decoded.
  void Ended() {
    // A truncated file ends before the last granule position it announced.
    const ogg_int64_t at = ov_pcm_tell(&file_);
    if (at >= 0) length_ = static_cast<std::uint64_t>(at);
  }

  std::unique_ptr<ByteSource> source_;
  OggVorbis_File file_{};
  bool open_ = false;
  PcmFormat format_;
  std::uint64_t length_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource> source) {
  auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace zefo::engine
