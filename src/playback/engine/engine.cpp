#include "playback/engine/engine.h"

#include "playback/engine/decoder.h"
#include "playback/engine/stream.h"

namespace zefo::engine {

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

Engine::Engine() {
  output_.SetEndNotice(&Engine::StreamEnded, this);
  idle_thread_ = std::thread(&Engine::IdleLoop, this);
}

Engine::~Engine() {
  Free();
  {
    std::lock_guard wake(wake_mutex_);
    quit_ = true;
  }
  wake_cv_.notify_one();
  idle_thread_.join();
}

bool Engine::Init(std::uint32_t rate) {
  std::lock_guard lock(mutex_);
  if (output_.HasBegun() || !output_.Begin(rate)) return false;
  // Opened once to learn that a device exists; playing opens a fresh one.
  if (!output_.Open()) {
    output_.End();
    return false;
  }
  ReleaseDeviceLocked();
  output_.SetVolume(volume_);
  started_ = true;
  idle_since_.reset();
  return true;
}

bool Engine::Start() {
  std::lock_guard lock(mutex_);
  if (!output_.HasBegun()) return false;
  started_ = true;
  if (output_.AnyPlaying()) return RunOutputLocked();
  output_.Start();
  return true;
}

bool Engine::Stop() {
  std::lock_guard lock(mutex_);
  if (!output_.HasBegun()) return false;
  started_ = false;
  output_.Stop();
  for (const auto& stream : streams_.All()) stream->Settle();
  WakeIdleThread();
  return true;
}

bool Engine::Free() {
  std::lock_guard lock(mutex_);
  if (!output_.HasBegun()) return false;
  StopAllLocked();
  output_.DetachAll();
  Output::CloseReleased(output_.Release());
  // The subsystem ends only once no device is closing any more.
  FinishClosingLocked();
  output_.End();
  started_ = false;
  idle_since_.reset();
  return true;
}

void Engine::StopAllLocked() {
  for (const auto& stream : streams_.All()) {
    output_.Detach(stream.get());
    stream->Stop();
  }
}

bool Engine::RunOutputLocked() {
  // A device that has played nothing but silence for longer than it holds is
  // replaced by a fresh one, which sounds at once instead of after that silence.
  const bool only_silence = idle_since_ && Clock::now() - *idle_since_ > 2 * output_.AheadTime();
  idle_since_.reset();
  if (!started_) return true;
  if (only_silence && output_.IsOpen()) ReleaseDeviceLocked();
  if (!output_.IsOpen() && !output_.Open()) {
    // Some drivers open one device at a time.
    FinishClosingLocked();
    if (!output_.Open()) return false;
  }
  return output_.Start();
}

void Engine::FinishClosingLocked() {
  std::vector<std::uint32_t> devices;
  {
    std::unique_lock wake(wake_mutex_);
    devices.swap(to_close_);
    closed_cv_.wait(wake, [&] { return !closing_; });
  }
  for (const std::uint32_t device : devices) Output::CloseReleased(device);
}

void Engine::ReleaseDeviceLocked() {
  const std::uint32_t device = output_.Release();
  if (device == 0) return;
  {
    std::lock_guard wake(wake_mutex_);
    to_close_.push_back(device);
  }
  wake_cv_.notify_one();
}

std::uint32_t Engine::Volume() {
  std::lock_guard lock(mutex_);
  return output_.HasBegun() ? volume_ : static_cast<std::uint32_t>(-1);
}

bool Engine::SetVolume(std::uint32_t volume) {
  std::lock_guard lock(mutex_);
  if (!output_.HasBegun() || volume > 100) return false;
  volume_ = volume;
  output_.SetVolume(volume);
  return true;
}

std::uint32_t Engine::Add(std::unique_ptr<Decoder> decoder) {
  if (!decoder) return 0;
  return streams_.Add(std::make_shared<Stream>(std::move(decoder), buffer_ms_.load()));
}

bool Engine::Play(std::uint32_t handle) {
  std::lock_guard lock(mutex_);
  // Looked up under the lock so that a concurrent FreeStream cannot miss it.
  const auto stream = streams_.Find(handle);
  if (!stream || !output_.HasBegun()) return false;
  if (!stream->Play(output_.Rate(), Output::DeviceFrames(output_.Rate()))) return false;
  output_.Attach(stream);
  return RunOutputLocked();
}

bool Engine::Pause(std::uint32_t handle) {
  const auto stream = streams_.Find(handle);
  if (!stream || !stream->Pause()) return false;
  WakeIdleThread();
  return true;
}

bool Engine::Resume(std::uint32_t handle) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.Find(handle);
  if (!stream || !stream->Resume()) return false;
  if (output_.HasBegun()) RunOutputLocked();
  return true;
}

bool Engine::SetPosition(std::uint32_t handle, std::uint64_t frame) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.Find(handle);
  if (!stream || !stream->SetPosition(frame)) return false;
  // A stream that had played out plays again.
  if (output_.HasBegun() && stream->IsPlaying()) RunOutputLocked();
  return true;
}

bool Engine::FreeStream(std::uint32_t handle) {
  const auto stream = streams_.Remove(handle);
  if (!stream) return false;
  std::lock_guard lock(mutex_);
  output_.Detach(stream.get());
  stream->Stop();
  WakeIdleThread();
  return true;
}

bool Engine::DeviceOpen() {
  std::lock_guard lock(mutex_);
  return output_.IsOpen();
}

void Engine::SetIdleDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  idle_delay_ = delay;
  WakeIdleThread();
}

void Engine::WakeIdleThread() {
  {
    std::lock_guard wake(wake_mutex_);
    wake_ = true;
  }
  wake_cv_.notify_one();
}

void Engine::StreamEnded(void* self) { static_cast<Engine*>(self)->WakeIdleThread(); }

void Engine::IdleLoop() {
  std::optional<Clock::time_point> deadline;
  for (;;) {
    std::vector<std::uint32_t> devices;
    {
      std::unique_lock wake(wake_mutex_);
      const auto woken = [&] { return wake_ || quit_ || !to_close_.empty(); };
      if (deadline) {
        wake_cv_.wait_until(wake, *deadline, woken);
      } else {
        wake_cv_.wait(wake, woken);
      }
      if (quit_) return;
      wake_ = false;
      devices.swap(to_close_);
      closing_ = !devices.empty();
    }
    if (!devices.empty()) {
      for (const std::uint32_t device : devices) Output::CloseReleased(device);
      {
        std::lock_guard wake(wake_mutex_);
        closing_ = false;
      }
      closed_cv_.notify_all();
    }
    std::lock_guard lock(mutex_);
    deadline = CheckIdleLocked();
  }
}

// Closes the device once nothing has played on it for the idle delay;
// returns when to look again, if at all.
std::optional<Engine::Clock::time_point> Engine::CheckIdleLocked() {
  if (!output_.IsOpen() || (started_ && output_.AnyPlaying())) {
    idle_since_.reset();
    return std::nullopt;
  }
  const Clock::time_point now = Clock::now();
  if (!idle_since_) idle_since_ = now;
  if (now - *idle_since_ < idle_delay_) return *idle_since_ + idle_delay_;
  ReleaseDeviceLocked();
  idle_since_.reset();
  return std::nullopt;
}

}  // namespace zefo::engine
