#include "playback/engine/output.h"

#include "playback/engine/stream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace zefo::engine {

Output::~Output() { End(); }

std::uint32_t Output::DeviceFrames(std::uint32_t rate) {
  // The largest power of two within 200 ms (8192 frames at 44100 Hz): the
  // sound server then wakes for Zefo a few times a second, not every few ms.
  std::uint32_t frames = 256;
  while (frames * 2 <= rate / 5) frames *= 2;
  return frames;
}

bool Output::Begin(std::uint32_t rate) {
  if (rate_ != 0 || rate == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  rate_ = rate;
  return true;
}

void Output::End() {
  if (rate_ == 0) return;
  Close();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  rate_ = 0;
}

bool Output::Open() {
  if (device_ != 0 || rate_ == 0) return device_ != 0;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate_);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(DeviceFrames(rate_));
  want.callback = &Output::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device really takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  // A real device plays about one buffer ahead of the one being filled; the
  // dummy and disk drivers take each buffer as it is filled.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool immediate = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
  aheadFrames_ = immediate ? 0 : want.samples;
  device_ = device;
  return true;
}

void Output::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

std::uint32_t Output::Release() {
  const std::uint32_t device = device_;
  if (device != 0) SDL_PauseAudioDevice(device, 1);
  device_ = 0;
  return device;
}

void Output::CloseReleased(std::uint32_t device) {
  // SDL lets the device drain first, which takes two device buffers.
  if (device != 0) SDL_CloseAudioDevice(device);
}

std::chrono::nanoseconds Output::AheadTime() const {
  if (rate_ == 0) return {};
  return std::chrono::nanoseconds(std::int64_t{1'000'000'000} * static_cast<std::int64_t>(aheadFrames_) / rate_);
}

bool Output::Start() {
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool Output::Stop() {
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 1);
  return true;
}

void Output::Attach(const std::shared_ptr<Stream>& stream) {
  std::lock_guard lock(mixerMutex_);
  if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end()) streams_.push_back(stream);
}

void Output::Detach(const Stream* stream) {
  std::lock_guard lock(mixerMutex_);
  std::erase_if(streams_, [stream](const std::shared_ptr<Stream>& s) { return s.get() == stream; });
}

void Output::DetachAll() {
  std::lock_guard lock(mixerMutex_);
  streams_.clear();
}

bool Output::AnyPlaying() {
  std::lock_guard lock(mixerMutex_);
  return std::any_of(streams_.begin(), streams_.end(), [](const auto& s) { return s->IsPlaying(); });
}

void Output::Callback(void* self, std::uint8_t* out, int bytes) {
  static_cast<Output*>(self)->Fill(reinterpret_cast<std::int16_t*>(out),
                                   static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

void Output::Fill(std::int16_t* out, std::size_t frames) {
  bool ended = false;
  {
    std::lock_guard lock(mixerMutex_);
    mix_.assign(frames * 2, 0);
    const Clock::time_point now = Clock::now();
    for (const auto& stream : streams_) ended |= stream->MixInto(mix_.data(), frames, now, aheadFrames_);
    const std::int64_t gain = gain_.load();
    for (std::size_t i = 0; i < frames * 2; ++i) {
      const std::int64_t scaled = (std::int64_t{mix_[i]} * gain) >> 16;
      out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
    }
  }
  if (ended && endNotice_ != nullptr) endNotice_(endContext_);
}

}  // namespace zefo::engine
