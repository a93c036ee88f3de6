// SPDX-License-Identifier: GPL-3.0-or-later
// MPEG audio layers I-III through libmpg123, reading through a ByteSource.

#include "engine/mpeg_decoder.h"

#include "engine/byte_source.h"
#include "engine/exact_length.h"

#include <mpg123.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace zefo::engine {
namespace {

constexpr int kMaxIdleReads = 16;

constexpr std::size_t kMostKeptHandles = 64;

void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// Closed handles kept for the next file: making one costs more than opening
// and measuring a short file (the library asks the processor for its
// features each time, which a virtual machine answers slowly). Never
// destroyed, so that a decoder freed at exit still finds it.
class HandlePool {
 public:
  static HandlePool& Instance() {
    static auto* pool = new HandlePool;
    return *pool;
  }

  // A closed handle, or a new one; nullptr when none can be made.
  mpg123_handle* Take() {
    {
      std::lock_guard lock(mutex_);
      if (!kept_.empty()) {
        mpg123_handle* handle = kept_.back();
        kept_.pop_back();
        return handle;
      }
    }
    InitLibraryOnce();
    int err = MPG123_OK;
    return mpg123_new(nullptr, &err);
  }

  // Closes `handle` and keeps it, or deletes it when enough are kept.
  void Give(mpg123_handle* handle) {
    mpg123_close(handle);
    {
      std::lock_guard lock(mutex_);
      if (kept_.size() < kMostKeptHandles) {
        kept_.push_back(handle);
        return;
      }
    }
    mpg123_delete(handle);
  }

 private:
  std::mutex mutex_;
  std::vector<mpg123_handle*> kept_;
};

mpg123_ssize_t ReadCallback(void* handle, void* buffer, size_t size) {
  return static_cast<ByteSource*>(handle)->Read(buffer, size);
}

off_t SeekCallback(void* handle, off_t offset, int whence) {
  return static_cast<off_t>(static_cast<ByteSource*>(handle)->Seek(offset, whence));
}

class MpegDecoder final : public Decoder {
 public:
  MpegDecoder(mpg123_handle* handle, std::unique_ptr<ByteSource> source, PcmFormat format, std::uint32_t ctype,
              bool lengthDeclared)
      : handle_(handle), source_(std::move(source)), format_(format), ctype_(ctype), lengthExact_(lengthDeclared) {}
  ~MpegDecoder() override { HandlePool::Instance().Give(handle_); }

  PcmFormat Format() const override { return format_; }
  std::uint32_t ChannelType() const override { return ctype_; }

  std::uint64_t LengthFrames() override {
    // Without an Info/Xing header that fits the file the length is a guess
    // from the first frame; a scan of the frame headers makes it exact.
    if (!lengthExact_) {
      mpg123_scan(handle_);
      lengthExact_ = true;
    }
    const off_t length = mpg123_length(handle_);
    return length > 0 ? static_cast<std::uint64_t>(length) : 0;
  }

  std::size_t Read(void* out, std::size_t frames) override {
    if (ended_) return 0;
    const std::size_t wanted = frames * format_.FrameBytes();
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    int idle = 0;
    while (done < wanted) {
      size_t got = 0;
      const int rc = mpg123_read(handle_, bytes + done, wanted - done, &got);
      done += got;
      idle = got > 0 ? 0 : idle + 1;
      if ((rc == MPG123_OK || rc == MPG123_NEW_FORMAT) && idle < kMaxIdleReads) continue;
      // MPG123_DONE, or an error that ends the stream (truncated data).
      ended_ = true;
      break;
    }
    return done / format_.FrameBytes();
  }

  bool Seek(std::uint64_t frame) override {
    if (mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) < 0) return false;
    ended_ = false;
    return true;
  }

 private:
  mpg123_handle* handle_;
  std::unique_ptr<ByteSource> source_;
  PcmFormat format_;
  std::uint32_t ctype_;
  bool lengthExact_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<ByteSource> source, std::uint32_t channelType,
                                         bool lengthDeclared) {
  mpg123_handle* handle = HandlePool::Instance().Take();
  if (handle == nullptr) return nullptr;
  auto fail = [handle] {
    HandlePool::Instance().Give(handle);
    return nullptr;
  };
  // A kept handle has the settings of its last file: every one is set anew.
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
  // Damaged stretches of any size are skipped, and the rest plays.
  mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
  // Gapless trimming follows the encoder's Info header. In a file cut short
  // that header no longer fits the frames there, and the decoder would then
  // deliver fewer samples than its scanned length says.
  mpg123_param(handle, lengthDeclared ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  mpg123_format_none(handle);
  for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
    mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_replace_reader_handle(handle, ReadCallback, SeekCallback, nullptr) != MPG123_OK) return fail();
  if (mpg123_open_handle(handle, source.get()) != MPG123_OK) return fail();
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) return fail();
  // The stream keeps the format of its first frame.
  mpg123_format_none(handle);
  mpg123_format(handle, rate, channels, encoding);
  PcmFormat format{static_cast<std::uint32_t>(rate), static_cast<std::uint32_t>(channels), 2};
  const ByteSource& read = *source;
  return HoldToItsLength(
      std::make_unique<MpegDecoder>(handle, std::move(source), format, channelType, lengthDeclared), read);
}

}  // namespace zefo::engine
