#include "output.h"

#include "stream.h"

#include <SDL.h>

#include <algorithm>

namespace zefo::engine {
namespace {

constexpr Uint16 kDeviceFrames = 1024;

}  // namespace

Output::~Output() { Close(); }

bool Output::Open(std::uint32_t rate) {
  if (device_ != 0 || rate == 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = &Output::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device really takes.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_ = device;
  rate_ = rate;
  return true;
}

void Output::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  rate_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::lock_guard lock(mixer_mutex_);
  streams_.clear();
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
  std::lock_guard lock(mixer_mutex_);
  if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end()) streams_.push_back(stream);
}

void Output::Detach(const Stream* stream) {
  std::lock_guard lock(mixer_mutex_);
  std::erase_if(streams_, [stream](const std::shared_ptr<Stream>& s) { return s.get() == stream; });
}

void Output::Callback(void* self, std::uint8_t* out, int bytes) {
  static_cast<Output*>(self)->Fill(reinterpret_cast<std::int16_t*>(out),
                                   static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

void Output::Fill(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mixer_mutex_);
  mix_.assign(frames * 2, 0);
  for (const auto& stream : streams_) stream->MixInto(mix_.data(), frames);
  const std::int64_t gain = gain_.load();
  for (std::size_t i = 0; i < frames * 2; ++i) {
    const std::int64_t scaled = (std::int64_t{mix_[i]} * gain) >> 16;
    out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(scaled, -32768, 32767));
  }
}

}  // namespace zefo::engine
