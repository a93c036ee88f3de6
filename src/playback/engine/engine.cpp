/*
 * Plays streams, known to callers by handle, through one output whose device is opened when
 * something plays and closed again after an idle delay. mutex_ guards the output and the idle
 * state; wakeMutex_ guards what is handed to the idle thread. Where both are needed, mutex_ is
 * taken first, and the reverse order could deadlock. Released devices go into a queue that the
 * idle thread closes without holding mutex_, so a slow close does not hold up other calls. Init
 * has to succeed before anything can sound, and Free undoes it.
 */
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
  idleThread_ = std::thread(&Engine::IdleLoop, this);
}

Engine::~Engine() {
  // Free closes the queued devices itself; the idle thread leaves at once when it sees quit_ and
  // would not close them.
  Free();
  {
    std::lock_guard wake(wakeMutex_);
    quit_ = true;
  }
  wakeCv_.notify_one();
  idleThread_.join();
}

bool Engine::Init(std::uint32_t rate) {
  std::lock_guard lock(mutex_);
  // A second Init fails until Free has ended the first.
  if (output_.HasBegun() || !output_.Begin(rate)) return false;
  // Opened once to learn that a device exists; playing opens a fresh one.
  if (!output_.Open()) {
    output_.End();
    return false;
  }
  ReleaseDeviceLocked();
  // volume_ outlives Free, so a level set earlier applies again after a new Init.
  output_.SetVolume(volume_);
  started_ = true;
  idleSince_.reset();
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
  // With started_ false the device counts as idle even if streams are still attached, so the idle
  // delay begins now.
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
  idleSince_.reset();
  return true;
}

void Engine::StopAllLocked() {
  for (const auto& stream : streams_.All()) {
    output_.Detach(stream.get());
    stream->Stop();
  }
}

// Gets the device running for a stream that is to sound; the caller holds mutex_. While the output
// is stopped by Stop it reports success without opening anything, and Start makes up for it.
bool Engine::RunOutputLocked() {
  // A device that has played nothing but silence for longer than it holds is
  // replaced by a fresh one, which sounds at once instead of after that silence.
  const bool onlySilence = idleSince_ && Clock::now() - *idleSince_ > 2 * output_.AheadTime();
  idleSince_.reset();
  if (!started_) return true;
  if (onlySilence && output_.IsOpen()) ReleaseDeviceLocked();
  if (!output_.IsOpen() && !output_.Open()) {
    // Some drivers open one device at a time.
    FinishClosingLocked();
    if (!output_.Open()) return false;
  }
  return output_.Start();
}

// Takes over the queue, so the idle thread cannot close the same devices, and waits for the batch
// that thread may already have in hand. The caller keeps mutex_ during the wait; this works only
// because the idle thread closes devices and clears closing_ without it.
void Engine::FinishClosingLocked() {
  std::vector<std::uint32_t> devices;
  {
    std::unique_lock wake(wakeMutex_);
    devices.swap(toClose_);
    closedCv_.wait(wake, [&] { return !closing_; });
  }
  for (const std::uint32_t device : devices) Output::CloseReleased(device);
}

void Engine::ReleaseDeviceLocked() {
  const std::uint32_t device = output_.Release();
  if (device == 0) return;
  {
    std::lock_guard wake(wakeMutex_);
    toClose_.push_back(device);
  }
  // No need to set wake_: a queue that is not empty ends the wait by itself.
  wakeCv_.notify_one();
}

std::uint32_t Engine::Volume() {
  std::lock_guard lock(mutex_);
  // Without a running output the result is the largest 32-bit value, which no volume from 0 to 100
  // can be mistaken for.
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
  return streams_.Add(std::make_shared<Stream>(std::move(decoder), bufferMs_.load()));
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
  // The device stays open for now; the idle thread starts counting and closes it if nothing
  // resumes within the delay.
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
  // The handle goes first, before the lock. A Play that holds the lock has then either found the
  // stream and attached it, to be detached below, or finds nothing.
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
  idleDelay_ = delay;
  // The idle thread may be sleeping toward a deadline based on the old delay, so it has to work
  // out a new one.
  WakeIdleThread();
}

void Engine::WakeIdleThread() {
  {
    std::lock_guard wake(wakeMutex_);
    // Set under the mutex, so a wake-up that comes between the thread's check and its sleep is not
    // lost.
    wake_ = true;
  }
  wakeCv_.notify_one();
}

// Takes only wakeMutex_, so the output's notice does not wait for a caller that holds mutex_.
void Engine::StreamEnded(void* self) { static_cast<Engine*>(self)->WakeIdleThread(); }

void Engine::IdleLoop() {
  std::optional<Clock::time_point> deadline;
  for (;;) {
    std::vector<std::uint32_t> devices;
    {
      std::unique_lock wake(wakeMutex_);
      const auto woken = [&] { return wake_ || quit_ || !toClose_.empty(); };
      if (deadline) {
        wakeCv_.wait_until(wake, *deadline, woken);
      } else {
        wakeCv_.wait(wake, woken);
      }
      if (quit_) return;
      wake_ = false;
      devices.swap(toClose_);
      // Set in the same locked section that empties the queue, so FinishClosingLocked sees a
      // released device either as queued or as closing, never as neither.
      closing_ = !devices.empty();
    }
    if (!devices.empty()) {
      for (const std::uint32_t device : devices) Output::CloseReleased(device);
      {
        std::lock_guard wake(wakeMutex_);
        closing_ = false;
      }
      closedCv_.notify_all();
    }
    // wakeMutex_ has been let go by now, which keeps the lock order, as CheckIdleLocked may take
    // it again.
    std::lock_guard lock(mutex_);
    deadline = CheckIdleLocked();
  }
}

// Closes the device once nothing has played on it for the idle delay;
// returns when to look again, if at all.
std::optional<Engine::Clock::time_point> Engine::CheckIdleLocked() {
  if (!output_.IsOpen() || (started_ && output_.AnyPlaying())) {
    idleSince_.reset();
    return std::nullopt;
  }
  const Clock::time_point now = Clock::now();
  if (!idleSince_) idleSince_ = now;
  // With a delay of 5 s and silence since second 10, a look at second 12 returns second 15 as the
  // next one.
  if (now - *idleSince_ < idleDelay_) return *idleSince_ + idleDelay_;
  ReleaseDeviceLocked();
  idleSince_.reset();
  return std::nullopt;
}

}  // namespace zefo::engine
