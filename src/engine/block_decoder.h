// SPDX-License-Identifier: GPL-3.0-or-later
// The part the FLAC and Opus decoders share: decoded blocks that know which
// frame of the stream they start with, read out in any amounts, with the
// blocks lost to damage played as silence; seeking by the library, or by
// decoding from the start where it cannot; the length by decoding where the
// file's own figure is not believable.

#pragma once

#include "engine/decoder.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zefo::engine {

class BlockDecoder : public Decoder {
 public:
  PcmFormat Format() const final { return format_; }
  std::uint64_t LengthFrames() final;
  std::size_t Read(void* out, std::size_t frames) final;
  bool Seek(std::uint64_t frame) final;

 protected:
  // A block that starts further than `mostLost` frames past the end of the
  // one before is no loss but a block placed wrongly: it plays next.
  explicit BlockDecoder(std::uint64_t mostLost) : mostLost_(mostLost) {}

  // The length the file declares, where it is believable; nothing makes it
  // measured by decoding.
  virtual std::optional<std::uint64_t> DeclaredLength() = 0;
  // Decodes on and hands what it decoded to AddFrames; false at the end of
  // what decodes.
  virtual bool DecodeBlock() = 0;
  // Positions the library at `frame` (it may hand over the block from there
  // at once); false when it cannot.
  virtual bool SeekTo(std::uint64_t frame) = 0;
  // Back to the start of the stream; false when that fails.
  virtual bool Rewind() = 0;

  // Room for `frames` frames of a block that starts at the stream's frame
  // `first` (nothing: right after the block before), to be filled at once.
  std::int16_t* AddFrames(std::optional<std::uint64_t> first, std::size_t frames);

  PcmFormat format_;

 private:
  void Restart(std::uint64_t frame);
  bool SeekByDecoding(std::uint64_t frame);
  std::uint64_t CountDecodedFrames();

  const std::uint64_t mostLost_;
  std::optional<std::uint64_t> length_;
  std::vector<std::int16_t> pending_;  // decoded and not yet read, interleaved
  std::size_t pendingAt_ = 0;          // samples of it already read
  std::uint64_t decodedTo_ = 0;        // the stream's frame after the last one decoded
  std::uint64_t position_ = 0;         // the frame the next Read starts with
  bool ended_ = false;
};

}  // namespace zefo::engine
