// SPDX-License-Identifier: GPL-3.0-or-later
// Decoded blocks read out in any amounts, seeking and measuring by decoding.

#include "engine/block_decoder.h"

#include <algorithm>

namespace zefo::engine {
namespace {

constexpr std::size_t kSkipFrames = 4096;

}  // namespace

// The result is kept, so the stream is decoded for its length at most once. That first call can
// take long when no length is declared.
std::uint64_t BlockDecoder::LengthFrames() {
  if (!length_) {
    const std::optional<std::uint64_t> declared = DeclaredLength();
    length_ = declared ? *declared : CountDecodedFrames();
  }
  return *length_;
}

// Returns fewer frames than asked only at the end of the stream. With 300 frames pending and 1000
// wanted, it copies 300, then decodes further blocks for the other 700.
std::size_t BlockDecoder::Read(void* out, std::size_t frames) {
  auto* samples = static_cast<std::int16_t*>(out);
  const std::size_t channels = format_.channels;
  std::size_t done = 0;
  while (done < frames) {
    if (pendingAt_ < pending_.size()) {
      const std::size_t run = std::min((pending_.size() - pendingAt_) / channels, frames - done);
      std::copy_n(pending_.data() + pendingAt_, run * channels, samples + done * channels);
      pendingAt_ += run * channels;
      done += run;
      continue;
    }
    pending_.clear();
    pendingAt_ = 0;
    if (ended_ || !DecodeBlock()) {
      ended_ = true;
      break;
    }
  }
  position_ += done;
  return done;
}

bool BlockDecoder::Seek(std::uint64_t frame) {
  // Must come before SeekTo, which may already add a block that Restart would throw away.
  Restart(frame);
  if (length_ && frame >= *length_) {
    ended_ = true;
    // The exact end is a valid position with nothing left to read; anything beyond fails.
    return frame == *length_;
  }
  if (SeekTo(frame)) return true;
  return SeekByDecoding(frame);
}

// Fills a believable gap with silence: with decodedTo_ at 1000 and `first` at 1200, 200 zero
// frames go in if mostLost_ allows. The returned pointer holds only until pending_ next changes.
std::int16_t* BlockDecoder::AddFrames(std::optional<std::uint64_t> first, std::size_t frames) {
  const std::size_t channels = format_.channels;
  if (first) {
    if (*first > decodedTo_ && *first - decodedTo_ <= mostLost_) {
      pending_.resize(pending_.size() + static_cast<std::size_t>(*first - decodedTo_) * channels, 0);
    }
    decodedTo_ = *first;
  }
  decodedTo_ += frames;
  const std::size_t start = pending_.size();
  pending_.resize(start + frames * channels);
  return pending_.data() + start;
}

void BlockDecoder::Restart(std::uint64_t frame) {
  pending_.clear();
  pendingAt_ = 0;
  decodedTo_ = frame;
  position_ = frame;
  ended_ = false;
}

bool BlockDecoder::SeekByDecoding(std::uint64_t frame) {
  Restart(0);
  if (!Rewind()) return false;
  std::vector<std::int16_t> scratch(kSkipFrames * format_.channels);
  while (position_ < frame) {
    // Reaching frame 10000 takes reads of 4096, 4096 and 1808 frames.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kSkipFrames, frame - position_));
    if (Read(scratch.data(), wanted) == 0) return false;
  }
  return true;
}

std::uint64_t BlockDecoder::CountDecodedFrames() {
  const std::uint64_t resumeAt = position_;
  std::uint64_t frames = 0;
  if (SeekByDecoding(0)) {
    std::vector<std::int16_t> scratch(kSkipFrames * format_.channels);
    while (const std::size_t got = Read(scratch.data(), kSkipFrames)) frames += got;
  }
  // Counting has moved the position, so reading resumes where it was, or at the counted end if
  // that comes earlier.
  Seek(std::min(resumeAt, frames));
  return frames;
}

}  // namespace zefo::engine
