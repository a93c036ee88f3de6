// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/exact_length.h"

#include "engine/byte_source.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace zefo::engine {
namespace {

// Wraps a decoder and counts the frames delivered in position_, which Read and Seek check against
// one cached length. Read asks the inner decoder for no more than is left, and once that gives
// nothing, fills the rest with silence until a Seek succeeds inside it again. If the source has
// shrunk, the cached length drops to position_ instead.
class ExactLengthDecoder final : public Decoder {
 public:
  ExactLengthDecoder(std::unique_ptr<Decoder> inner, const ByteSource& source)
      : inner_(std::move(inner)), source_(source), format_(inner_->Format()) {}

  PcmFormat Format() const override { return format_; }
  std::uint32_t ChannelType() const override { return inner_->ChannelType(); }

  std::uint64_t LengthFrames() override {
    if (!length_) length_ = inner_->LengthFrames();
    return *length_;
  }

  std::size_t Read(void* out, std::size_t frames) override {
    const std::uint64_t length = LengthFrames();
    if (position_ >= length) return 0;
    // With a length of 1000 and position_ at 990, a request for 64 frames becomes 10.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, length - position_));
    std::size_t got = innerEnded_ ? 0 : inner_->Read(out, wanted);
    // Tested before the silence below, which would otherwise pad a shortened file to its old
    // length.
    if (got == 0 && source_.Shrunk()) {
      length_ = position_;
      return 0;
    }
    if (got == 0) {
      innerEnded_ = true;
      // 8-bit samples are unsigned: their silence is 128.
      std::memset(out, format_.bytesPerSample == 1 ? 0x80 : 0, wanted * format_.FrameBytes());
      got = wanted;
    }
    position_ += got;
    return got;
  }

  bool Seek(std::uint64_t frame) override {
    if (frame > LengthFrames()) return false;
    // Where the decoder cannot go, the rest is silence.
    innerEnded_ = !inner_->Seek(frame);
    position_ = frame;
    return true;
  }

 private:
  // Must stay declared before format_, which the constructor initialises by calling
  // inner_->Format().
  std::unique_ptr<Decoder> inner_;
  const ByteSource& source_;
  const PcmFormat format_;
  std::optional<std::uint64_t> length_;
  std::uint64_t position_ = 0;
  bool innerEnded_ = false;
};

}  // namespace

std::unique_ptr<Decoder> HoldToItsLength(std::unique_ptr<Decoder> decoder, const ByteSource& source) {
  if (!decoder) return nullptr;
  return std::make_unique<ExactLengthDecoder>(std::move(decoder), source);
}

}  // namespace zefo::engine
