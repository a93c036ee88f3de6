// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine.h"

#include "engine/decoder.h"
#include "engine/stream.h"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace zefo::engine {
namespace {

// SDL_AUDIODRIVER unset, or naming "pulseaudio" among its drivers: a
// PulseAudio server is asked first. Naming other drivers only (dummy, alsa)
// asks for SDL's.
bool PulseWanted() {
  const char* drivers = std::getenv("SDL_AUDIODRIVER");
  if (drivers == nullptr || *drivers == '\0') return true;
  std::string_view list(drivers);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == "pulseaudio") return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Between two attempts to open the device for streams that play, while the
// server answers but the device does not open.
constexpr std::chrono::milliseconds kReopenDelay{500};

void CloseAll(std::vector<std::function<void()>>& devices) {
  for (const auto& close : devices) close();
  devices.clear();
}

}  // namespace

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

Engine::Engine() {
  mixer_.SetEndNotice(&Engine::StreamEnded, this);
  idleThread_ = std::thread(&Engine::IdleLoop, this);
}

Engine::~Engine() {
  Free();
  {
    std::lock_guard wake(wakeMutex_);
    quit_ = true;
  }
  wakeCv_.notify_one();
  idleThread_.join();
}

bool Engine::BeginOutputLocked(OutputKind kind, std::uint32_t rate) {
  std::unique_ptr<Output> output = kind == OutputKind::Pulse ? MakePulseOutput(mixer_) : MakeSdlOutput(mixer_);
  output->SetChangeNotice([this] { OutputChanged(); });
  if (!output->Begin(rate)) return false;
  // Opened once to learn that a device exists; playing opens a fresh one.
  if (!output->Open()) {
    output->End();
    return false;
  }
  output_ = std::move(output);
  outputKind_ = kind;
  return true;
}

bool Engine::Init(std::uint32_t rate) {
  std::lock_guard lock(mutex_);
  if (output_ || rate == 0) return false;
  if (!(pulseAllowed_ && PulseWanted() && BeginOutputLocked(OutputKind::Pulse, rate)) &&
      !BeginOutputLocked(OutputKind::Sdl, rate))
    return false;
  ReleaseDeviceLocked();
  output_->SetVolume(volume_);
  started_ = true;
  idleSince_.reset();
  return true;
}

bool Engine::Start() {
  std::lock_guard lock(mutex_);
  if (!output_) return false;
  started_ = true;
  if (mixer_.AnyPlaying()) return RunOutputLocked();
  return true;
}

bool Engine::Stop() {
  std::lock_guard lock(mutex_);
  if (!output_) return false;
  started_ = false;
  output_->Stop();
  if (output_->TakesBack()) {
    output_->TakeBack();
  } else {
    for (const auto& stream : streams_.All()) stream->Settle();
  }
  WakeIdleThread();
  return true;
}

bool Engine::Free() {
  std::lock_guard lock(mutex_);
  if (!output_) return false;
  StopAllLocked();
  mixer_.DetachAll();
  if (auto close = output_->Release()) close();
  // The subsystem ends only once no device is closing any more.
  FinishClosingLocked();
  output_->End();
  output_.reset();
  started_ = false;
  idleSince_.reset();
  outputHeard_ = true;
  OutputChanged();
  return true;
}

void Engine::StopAllLocked() {
  for (const auto& stream : streams_.All()) {
    mixer_.Detach(stream.get());
    stream->Stop();
  }
}

bool Engine::RunOutputLocked() {
  // A device that has played nothing but silence for longer than it holds is
  // replaced by a fresh one, which sounds at once instead of after that
  // silence. A device that takes back what it holds has no such silence.
  const bool onlySilence =
      !output_->TakesBack() && idleSince_ && Clock::now() - *idleSince_ > 2 * output_->AheadTime();
  idleSince_.reset();
  if (!started_) return true;
  if (onlySilence && output_->IsOpen()) ReleaseDeviceLocked();
  if (!output_->IsOpen() && !output_->Open()) {
    // Some drivers open one device at a time.
    FinishClosingLocked();
    if (!output_->Open()) return false;
  }
  return output_->Start();
}

void Engine::AfterStreamLeftLocked() {
  if (!output_ || !output_->TakesBack()) return;
  output_->TakeBack();
  if (!mixer_.AnyPlaying()) output_->Stop();
}

void Engine::FinishClosingLocked() {
  std::vector<std::function<void()>> devices;
  {
    std::unique_lock wake(wakeMutex_);
    devices.swap(toClose_);
    closedCv_.wait(wake, [&] { return !closing_; });
  }
  CloseAll(devices);
}

void Engine::ReleaseDeviceLocked() {
  std::function<void()> close = output_->Release();
  if (!close) return;
  {
    std::lock_guard wake(wakeMutex_);
    toClose_.push_back(std::move(close));
  }
  wakeCv_.notify_one();
}

std::uint32_t Engine::Volume() {
  std::lock_guard lock(mutex_);
  return output_ ? volume_ : static_cast<std::uint32_t>(-1);
}

bool Engine::SetVolume(std::uint32_t volume) {
  std::lock_guard lock(mutex_);
  if (!output_ || volume > 100) return false;
  volume_ = volume;
  output_->SetVolume(volume);
  return true;
}

std::uint32_t Engine::Add(std::unique_ptr<Decoder> decoder) {
  if (!decoder) return 0;
  return streams_.Add(std::make_shared<Stream>(std::move(decoder), bufferMs_.load()));
}

bool Engine::Play(std::uint32_t handle) {
  std::lock_guard lock(mutex_);
  // Looked up under the lock so that a concurrent FreeStream cannot miss it.
  const auto stream = streams_.Find(handle);
  if (!stream || !output_) return false;
  const bool wasPlaying = stream->IsPlaying();
  if (!stream->Play(output_->Rate(), output_->RequestFrames())) return false;
  // Played again from its start: what the device holds of it goes.
  if (wasPlaying) AfterStreamLeftLocked();
  mixer_.Attach(stream);
  output_->SetTitle(stream->Title());
  return RunOutputLocked();
}

bool Engine::Pause(std::uint32_t handle) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.Find(handle);
  const bool playsOut = !output_ || !output_->TakesBack();
  if (!stream || !stream->Pause(playsOut)) return false;
  AfterStreamLeftLocked();
  WakeIdleThread();
  return true;
}

bool Engine::Resume(std::uint32_t handle) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.Find(handle);
  if (!stream || !stream->Resume()) return false;
  if (output_) RunOutputLocked();
  return true;
}

bool Engine::SetPosition(std::uint32_t handle, std::uint64_t frame) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.Find(handle);
  if (!stream || !stream->SetPosition(frame)) return false;
  if (!output_) return true;
  // What the device holds from before the new position goes.
  if (output_->TakesBack()) output_->TakeBack();
  // A stream that had played out plays again.
  if (stream->IsPlaying()) RunOutputLocked();
  return true;
}

bool Engine::FreeStream(std::uint32_t handle) {
  const auto stream = streams_.Remove(handle);
  if (!stream) return false;
  std::lock_guard lock(mutex_);
  mixer_.Detach(stream.get());
  stream->Stop();
  AfterStreamLeftLocked();
  WakeIdleThread();
  return true;
}

bool Engine::SetTitle(std::uint32_t handle, std::string title) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.Find(handle);
  if (!stream) return false;
  stream->SetTitle(title);
  if (output_ && stream->IsPlaying()) output_->SetTitle(title);
  return true;
}

bool Engine::DeviceOpen() {
  std::lock_guard lock(mutex_);
  return output_ && output_->IsOpen();
}

void Engine::SetIdleDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  idleDelay_ = delay;
  WakeIdleThread();
}

std::optional<Engine::OutputKind> Engine::ActiveOutput() {
  std::lock_guard lock(mutex_);
  if (!output_) return std::nullopt;
  return outputKind_;
}

void Engine::AllowPulse(bool allow) {
  std::lock_guard lock(mutex_);
  pulseAllowed_ = allow;
}

void Engine::WakeIdleThread() {
  {
    std::lock_guard wake(wakeMutex_);
    wake_ = true;
  }
  wakeCv_.notify_one();
}

std::uint32_t Engine::AddOutputNotice(OutputNotice notice, void* user) {
  if (notice == nullptr) return 0;
  std::lock_guard lock(noticeMutex_);
  const std::uint32_t id = nextNoticeId_++;
  notices_.push_back({id, notice, user});
  return id;
}

bool Engine::RemoveOutputNotice(std::uint32_t id) {
  std::lock_guard lock(noticeMutex_);
  return std::erase_if(notices_, [id](const NoticeEntry& entry) { return entry.id == id; }) > 0;
}

void Engine::TellOutputNotices() {
  std::lock_guard lock(noticeMutex_);
  const bool heard = outputHeard_.load();
  if (heard == heardTold_) return;
  heardTold_ = heard;
  for (const NoticeEntry& entry : notices_) entry.notice(entry.user);
}

void Engine::StreamEnded(void* self) { static_cast<Engine*>(self)->WakeIdleThread(); }

void Engine::OutputChanged() {
  {
    std::lock_guard wake(wakeMutex_);
    outputChanged_ = true;
  }
  wakeCv_.notify_one();
}

void Engine::IdleLoop() {
  std::optional<Clock::time_point> deadline;
  for (;;) {
    std::vector<std::function<void()>> devices;
    bool outputChanged = false;
    {
      std::unique_lock wake(wakeMutex_);
      const auto woken = [&] { return wake_ || outputChanged_ || quit_ || !toClose_.empty(); };
      if (deadline) {
        wakeCv_.wait_until(wake, *deadline, woken);
      } else {
        wakeCv_.wait(wake, woken);
      }
      if (quit_) return;
      wake_ = false;
      outputChanged = std::exchange(outputChanged_, false);
      devices.swap(toClose_);
      closing_ = !devices.empty();
    }
    if (!devices.empty()) {
      CloseAll(devices);
      {
        std::lock_guard wake(wakeMutex_);
        closing_ = false;
      }
      closedCv_.notify_all();
    }
    {
      std::lock_guard lock(mutex_);
      const bool heard = !output_ || output_->Reachable();
      // A server that answers again is tried at once.
      if (heard && !outputHeard_) reopenAt_.reset();
      outputHeard_ = heard;
      const std::optional<Clock::time_point> reopen = ReopenLocked();
      deadline = CheckIdleLocked();
      if (reopen && (!deadline || *reopen < *deadline)) deadline = reopen;
    }
    if (outputChanged) TellOutputNotices();
  }
}

std::optional<Engine::Clock::time_point> Engine::ReopenLocked() {
  if (!output_ || !started_ || !output_->Reachable() || output_->IsOpen() || !mixer_.AnyPlaying()) return std::nullopt;
  // A failed attempt tells the idle thread too: the next waits its turn.
  const Clock::time_point now = Clock::now();
  if (reopenAt_ && now < *reopenAt_) return reopenAt_;
  if (RunOutputLocked()) {
    reopenAt_.reset();
    return std::nullopt;
  }
  reopenAt_ = now + kReopenDelay;
  return reopenAt_;
}

// Closes the device once nothing has played on it for the idle delay;
// returns when to look again, if at all.
std::optional<Engine::Clock::time_point> Engine::CheckIdleLocked() {
  if (!output_ || !output_->IsOpen() || (started_ && mixer_.AnyPlaying())) {
    idleSince_.reset();
    return std::nullopt;
  }
  const Clock::time_point now = Clock::now();
  if (!idleSince_) idleSince_ = now;
  if (now - *idleSince_ < idleDelay_) return *idleSince_ + idleDelay_;
  ReleaseDeviceLocked();
  idleSince_.reset();
  return std::nullopt;
}

}  // namespace zefo::engine
