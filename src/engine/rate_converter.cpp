// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rate_converter.h"

#include "engine/sdl_library.h"

#include <cstring>

namespace zefo::engine {

// Turns PCM frames into 16-bit stereo at the output rate along one of two paths, fixed at creation
// and told apart later by whether the stream pointer is null. Input already in that shape collects
// in a vector; the rest goes through an SDL audio stream, which can hold samples back until it is
// flushed. Callers put frames, flush at the end of the input, then take the remainder.
std::unique_ptr<RateConverter> RateConverter::Create(const PcmFormat& from, std::uint32_t outputRate) {
  if (from.channels == 0 || from.channels > 8 || from.rate == 0) return nullptr;
  if (from.channels == 2 && from.bytesPerSample == 2 && from.rate == outputRate)
    return std::unique_ptr<RateConverter>(new RateConverter(nullptr, nullptr, from.FrameBytes()));
  const SdlLibrary* sdl = Sdl();
  if (sdl == nullptr) return nullptr;
  const SDL_AudioFormat format = from.bytesPerSample == 1 ? AUDIO_U8 : AUDIO_S16SYS;
  SDL_AudioStream* stream = sdl->NewAudioStream(format, static_cast<Uint8>(from.channels), static_cast<int>(from.rate),
                                                AUDIO_S16SYS, 2, static_cast<int>(outputRate));
  if (stream == nullptr) return nullptr;
  return std::unique_ptr<RateConverter>(new RateConverter(sdl, stream, from.FrameBytes()));
}

RateConverter::~RateConverter() {
  if (stream_ != nullptr) sdl_->FreeAudioStream(stream_);
}

void RateConverter::Put(const void* frames, std::size_t count) {
  if (stream_ == nullptr) {
    const std::size_t had = passed_.size();
    // The vector counts samples, not frames: 100 stereo frames add 200 elements, which the copy
    // below fills with 400 bytes.
    passed_.resize(had + count * 2);
    std::memcpy(passed_.data() + had, frames, count * frameBytes_);
    return;
  }
  sdl_->AudioStreamPut(stream_, frames, static_cast<int>(count * frameBytes_));
}

void RateConverter::Flush() {
  if (stream_ != nullptr) sdl_->AudioStreamFlush(stream_);
}

void RateConverter::Clear() {
  if (stream_ == nullptr) {
    passed_.clear();
    return;
  }
  sdl_->AudioStreamClear(stream_);
}

void RateConverter::Take(std::vector<std::int16_t>& out) {
  if (stream_ == nullptr) {
    out.swap(passed_);
    // After the swap this holds the caller's old samples, which would otherwise come out again on
    // the next take.
    passed_.clear();
    return;
  }
  const int available = sdl_->AudioStreamAvailable(stream_);
  out.resize(static_cast<std::size_t>(available) / sizeof(std::int16_t));
  if (available <= 0) return;
  const int got = sdl_->AudioStreamGet(stream_, out.data(), available);
  out.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(std::int16_t) : 0);
  // Drops an odd last sample so that the caller gets whole stereo frames: 5 samples become 4.
  out.resize(out.size() - out.size() % 2);
}

}  // namespace zefo::engine
