// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/mixer.h"
#include "engine/output.h"
#include "engine/stream_table.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zefo::engine {

class Decoder;
class Stream;

// The process's one engine: the output device, the stream table and the
// settings that BASS_* calls change. The device is open only while a stream
// plays and for a short while after: an idle thread closes it once nothing
// has played for the idle delay, and playing opens it again.
//
// Init plays through a PulseAudio server when one answers (PulseOutput),
// unless SDL_AUDIODRIVER names SDL drivers without "pulseaudio" among them;
// otherwise, or when no server answers, through SDL (SdlOutput).
//
// While the output's server is gone, nothing is heard: streams that play
// stand where they were last heard. The idle thread follows the output:
// once a server answers again it opens the device for the streams that
// play, and it tells the output notices whenever OutputHeard changed.
class Engine {
 public:
  enum class OutputKind { Pulse, Sdl };

  static Engine& Instance();
  ~Engine();

  bool Init(std::uint32_t rate);
  bool Start();
  bool Stop();
  bool Free();

  void SetBufferMs(std::uint32_t ms) { bufferMs_.store(ms); }
  // -1 (as unsigned) before Init.
  std::uint32_t Volume();
  bool SetVolume(std::uint32_t volume);

  std::uint32_t Add(std::unique_ptr<Decoder> decoder);
  std::shared_ptr<Stream> Find(std::uint32_t handle) const { return streams_.Find(handle); }
  bool Play(std::uint32_t handle);
  bool Pause(std::uint32_t handle);
  bool Resume(std::uint32_t handle);
  bool SetPosition(std::uint32_t handle, std::uint64_t frame);
  bool FreeStream(std::uint32_t handle);
  bool SetTitle(std::uint32_t handle, std::string title);

  // False while the output's sound server is gone; true without an output.
  bool OutputHeard() const { return outputHeard_.load(); }
  using OutputNotice = void (*)(void* user);
  std::uint32_t AddOutputNotice(OutputNotice notice, void* user);
  // Once this returns the notice is not running and is not called again.
  bool RemoveOutputNotice(std::uint32_t id);

  // For tests: whether the output device is open now, and the idle delay;
  // the kind of output Init chose, and whether it may choose PulseOutput.
  bool DeviceOpen();
  void SetIdleDelay(std::chrono::milliseconds delay);
  std::optional<OutputKind> ActiveOutput();
  void AllowPulse(bool allow);

 private:
  using Clock = std::chrono::steady_clock;

  Engine();
  bool BeginOutputLocked(OutputKind kind, std::uint32_t rate);
  void StopAllLocked();
  bool RunOutputLocked();
  // After a stream stopped taking part: what the device still holds of it is
  // dropped when it can be, and the device halts when nothing plays.
  void AfterStreamLeftLocked();
  void WakeIdleThread();
  // Hands the open device to the idle thread, which closes it off the lock.
  void ReleaseDeviceLocked();
  // Closes what is still to be closed and waits for the idle thread's closing.
  void FinishClosingLocked();
  static void StreamEnded(void* self);
  // Called by the output on its own thread.
  void OutputChanged();
  void IdleLoop();
  std::optional<Clock::time_point> CheckIdleLocked();
  // Opens the device for streams that play without one; when to try again.
  std::optional<Clock::time_point> ReopenLocked();
  // Calls the output notices when OutputHeard changed since they were last called.
  void TellOutputNotices();

  std::mutex mutex_;  // guards the output's life and what plays on it, and the fields below
  Mixer mixer_;
  std::unique_ptr<Output> output_;  // from Init to Free
  OutputKind outputKind_ = OutputKind::Sdl;
  bool pulseAllowed_ = true;
  bool started_ = false;  // between BASS_Start (or BASS_Init) and BASS_Stop
  std::uint32_t volume_ = 100;
  std::optional<Clock::time_point> idleSince_;
  std::optional<Clock::time_point> reopenAt_;  // no attempt to open the device for playing streams before
  Clock::duration idleDelay_ = std::chrono::seconds(3);
  StreamTable streams_;
  std::atomic<std::uint32_t> bufferMs_{500};
  std::atomic<bool> outputHeard_{true};

  struct NoticeEntry {
    std::uint32_t id;
    OutputNotice notice;
    void* user;
  };
  std::mutex noticeMutex_;  // guards the fields below; held while the notices run
  std::vector<NoticeEntry> notices_;
  std::uint32_t nextNoticeId_ = 1;
  bool heardTold_ = true;  // OutputHeard as the notices were last told

  std::mutex wakeMutex_;  // guards wake_, quit_ and the closing; never held while taking mutex_
  std::condition_variable wakeCv_;
  std::condition_variable closedCv_;
  std::vector<std::function<void()>> toClose_;
  bool closing_ = false;
  bool wake_ = false;
  bool outputChanged_ = false;
  bool quit_ = false;
  std::thread idleThread_;
};

}  // namespace zefo::engine
