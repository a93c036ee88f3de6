/*
 * Wraps an SDL audio stream that takes PCM in a source's own format and gives 16-bit stereo at the
 * output rate. Put queues frames and Take drains what has been converted so far, which may be
 * nothing while the resampler holds samples back. Clear drops what is queued before input from
 * another position goes in.
 */
#include "playback/engine/rate_converter.h"

#include <SDL.h>

namespace zefo::engine {

std::unique_ptr<RateConverter> RateConverter::Create(const PcmFormat& from, std::uint32_t outputRate) {
  if (from.channels == 0 || from.channels > 8 || from.rate == 0) return nullptr;
  const SDL_AudioFormat format = from.bytesPerSample == 1 ? AUDIO_U8 : AUDIO_S16SYS;
  SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(from.channels), static_cast<int>(from.rate),
                                               AUDIO_S16SYS, 2, static_cast<int>(outputRate));
  if (stream == nullptr) return nullptr;
  return std::unique_ptr<RateConverter>(new RateConverter(stream, from.FrameBytes()));
}

RateConverter::~RateConverter() { SDL_FreeAudioStream(stream_); }

void RateConverter::Put(const void* frames, std::size_t count) {
  SDL_AudioStreamPut(stream_, frames, static_cast<int>(count * frameBytes_));
}

void RateConverter::Flush() { SDL_AudioStreamFlush(stream_); }

void RateConverter::Clear() { SDL_AudioStreamClear(stream_); }

void RateConverter::Take(std::vector<std::int16_t>& out) {
  const int available = SDL_AudioStreamAvailable(stream_);
  out.resize(static_cast<std::size_t>(available) / sizeof(std::int16_t));
  if (available <= 0) return;
  const int got = SDL_AudioStreamGet(stream_, out.data(), available);
  out.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(std::int16_t) : 0);
  // Only whole stereo frames leave: 7 samples would be cut to 6.
  out.resize(out.size() - out.size() % 2);
}

}  // namespace zefo::engine
