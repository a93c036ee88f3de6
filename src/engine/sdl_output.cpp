// SPDX-License-Identifier: GPL-3.0-or-later
// SdlOutput: an SDL2 audio device (ALSA, SDL's other drivers, the dummy
// driver for tests). SDL cannot take back what it gave the device, so the
// device is fed in buffers of about 186 ms and what it holds plays out.
// SDL itself is opened when the output begins (sdl_library.h).

#include "engine/mixer.h"
#include "engine/output.h"
#include "engine/sdl_library.h"

#include <algorithm>
#include <cstring>

namespace zefo::engine {
namespace {

class SdlOutput final : public Output {
 public:
  explicit SdlOutput(Mixer& mixer) : mixer_(mixer) {}
  ~SdlOutput() override { End(); }

  bool Begin(std::uint32_t rate) override;
  void End() override;
  std::size_t RequestFrames() const override { return DeviceFrames(rate_); }
  bool Open() override;
  bool IsOpen() const override { return device_ != 0; }
  std::function<void()> Release() override;
  bool Start() override;
  bool Stop() override;
  bool TakesBack() const override { return false; }
  void TakeBack() override {}
  std::chrono::nanoseconds AheadTime() const override;
  void SetVolume(std::uint32_t volume) override { mixer_.SetGain(volume); }
  void SetTitle(const std::string& title) override { title_ = title; }

 private:
  // The largest power of two within 200 ms (8192 frames at 44100 Hz): the
  // sound server then wakes for Zefo a few times a second, not every few ms.
  static std::uint32_t DeviceFrames(std::uint32_t rate);
  static void Callback(void* self, std::uint8_t* out, int bytes);

  Mixer& mixer_;
  const SdlLibrary* sdl_ = nullptr;  // from Begin to End
  SDL_AudioDeviceID device_ = 0;
  std::size_t aheadFrames_ = 0;  // frames the device holds before a callback's own
  std::string title_;
};

std::uint32_t SdlOutput::DeviceFrames(std::uint32_t rate) {
  std::uint32_t frames = 256;
  while (frames * 2 <= rate / 5) frames *= 2;
  return frames;
}

bool SdlOutput::Begin(std::uint32_t rate) {
  if (rate_ != 0 || rate == 0) return false;
  const SdlLibrary* sdl = Sdl();
  if (sdl == nullptr) return false;
  sdl->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kApplicationName);
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdl_ = sdl;
  rate_ = rate;
  return true;
}

void SdlOutput::End() {
  if (rate_ == 0) return;
  if (device_ != 0) sdl_->CloseAudioDevice(device_);
  device_ = 0;
  sdl_->QuitSubSystem(SDL_INIT_AUDIO);
  rate_ = 0;
}

bool SdlOutput::Open() {
  if (device_ != 0 || rate_ == 0) return device_ != 0;
  sdl_->SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, ShownTitle(title_));
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate_);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(DeviceFrames(rate_));
  want.callback = &SdlOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device really takes.
  const SDL_AudioDeviceID device = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  // A real device plays about one buffer ahead of the one being filled; the
  // dummy and disk drivers take each buffer as it is filled.
  const char* driver = sdl_->GetCurrentAudioDriver();
  const bool immediate = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
  aheadFrames_ = immediate ? 0 : want.samples;
  device_ = device;
  return true;
}

std::function<void()> SdlOutput::Release() {
  const SDL_AudioDeviceID device = device_;
  device_ = 0;
  if (device == 0) return {};
  sdl_->PauseAudioDevice(device, 1);
  // SDL lets the device drain first, which takes two device buffers.
  return [sdl = sdl_, device] { sdl->CloseAudioDevice(device); };
}

std::chrono::nanoseconds SdlOutput::AheadTime() const {
  if (rate_ == 0) return {};
  return std::chrono::nanoseconds(std::int64_t{1'000'000'000} * static_cast<std::int64_t>(aheadFrames_) / rate_);
}

bool SdlOutput::Start() {
  if (device_ == 0) return false;
  sdl_->PauseAudioDevice(device_, 0);
  return true;
}

bool SdlOutput::Stop() {
  if (device_ == 0) return false;
  sdl_->PauseAudioDevice(device_, 1);
  return true;
}

void SdlOutput::Callback(void* self, std::uint8_t* out, int bytes) {
  auto& output = *static_cast<SdlOutput*>(self);
  auto* frames = reinterpret_cast<std::int16_t*>(out);
  const std::size_t count = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
  const std::size_t mixed = output.mixer_.Fill(frames, count, Mixer::Clock::now(), output.aheadFrames_);
  std::fill(frames + mixed * 2, frames + count * 2, std::int16_t{0});
}

}  // namespace

std::unique_ptr<Output> MakeSdlOutput(Mixer& mixer) { return std::make_unique<SdlOutput>(mixer); }

}  // namespace zefo::engine
