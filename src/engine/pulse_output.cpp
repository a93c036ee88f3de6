// SPDX-License-Identifier: GPL-3.0-or-later
// PulseOutput: one playback stream on a PulseAudio server (PulseAudio
// itself, or PipeWire's PulseAudio service) through libpulse's asynchronous
// API. The server holds a large buffer, so Zefo wakes a few times a second
// while playing; pause, stop and seek cork or flush it, and the server drops
// what it had not played yet, so the change is heard at once. The volume is
// the stream's own volume on the server, which it applies also to what it
// already holds.
//
// When the server goes away (it ended, or restarts), what it held and had
// not played is lost with it: the streams go back to what was heard and
// stand there, and the output tries to connect again every 300 ms from the
// mainloop's own thread. Once a server answers, the output is reachable
// again and the engine opens a stream on it for whatever plays.

#include "engine/mixer.h"
#include "engine/output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>

namespace zefo::engine {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kFrameBytes = 2 * sizeof(std::int16_t);
// The server keeps about 2 s of sound and asks for more each time 500 ms
// have played; without latency adjustment it then runs the sink about 1 s
// ahead, which it takes back on a cork or a flush.
constexpr milliseconds kBufferLength{2000};
constexpr milliseconds kRequestLength{500};
// Playing begins (and begins again after an underrun) once this much is there.
constexpr milliseconds kPrebuffer{50};
// When the streams could not give all that was asked for (a slow file at
// the start), the rest is asked for again after this.
constexpr milliseconds kRetryDelay{20};
// The longest wait for the server's answer while connecting.
constexpr milliseconds kAnswerTimeout{3000};
// Between two attempts to connect while no server answers.
constexpr milliseconds kReconnectDelay{300};

std::uint32_t Bytes(milliseconds length, std::uint32_t rate) {
  return static_cast<std::uint32_t>(length.count() * rate / 1000 * kFrameBytes);
}

pa_usec_t Usec(milliseconds length) { return static_cast<pa_usec_t>(length.count()) * PA_USEC_PER_MSEC; }

// Operations are sent at once; Zefo never waits for their results.
void Forget(pa_operation* operation) {
  if (operation != nullptr) pa_operation_unref(operation);
}

class PulseOutput final : public Output {
 public:
  explicit PulseOutput(Mixer& mixer) : mixer_(mixer) {}
  ~PulseOutput() override { End(); }

  bool Begin(std::uint32_t rate) override;
  void End() override;
  std::size_t RequestFrames() const override { return Bytes(kBufferLength, rate_) / kFrameBytes; }
  bool Open() override;
  bool IsOpen() const override { return stream_ != nullptr && !failed_.load(); }
  std::function<void()> Release() override;
  bool Start() override;
  bool Stop() override;
  bool TakesBack() const override { return true; }
  void TakeBack() override;
  std::chrono::nanoseconds AheadTime() const override { return {}; }
  bool Reachable() const override { return reachable_.load(); }
  void SetVolume(std::uint32_t volume) override;
  void SetTitle(const std::string& title) override;

 private:
  class Lock {
   public:
    explicit Lock(pa_threaded_mainloop* mainloop) : mainloop_(mainloop) { pa_threaded_mainloop_lock(mainloop_); }
    ~Lock() { pa_threaded_mainloop_unlock(mainloop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* mainloop_;
  };

  // Connects and waits for the server's answer.
  bool ConnectLocked();
  // A new context that connects on its own; false when it cannot even start.
  bool StartContextLocked();
  void DropContextLocked();
  void DisconnectLocked();
  void CloseStreamLocked();
  // The next attempt to connect, after `delay`.
  void RetryLocked(milliseconds delay);
  // Waits on the mainloop until `done` holds or the answer is overdue.
  template <typename Done>
  bool WaitLocked(Done done);
  pa_cvolume VolumeLocked() const;
  // Writes as much as the server asks for and the streams can give.
  void WriteLocked();
  void WriteSoonLocked();
  std::size_t AheadFramesLocked();

  static void Signal(void* self);
  static void ContextState(pa_context* context, void* self);
  static void StreamState(pa_stream* stream, void* self);
  static void StreamWrite(pa_stream* stream, std::size_t bytes, void* self);
  static void Timer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
  static void WriteOnce(pa_mainloop_api* api, void* self);
  static void Reconnect(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);

  Mixer& mixer_;
  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* retry_ = nullptr;  // WriteLocked again after a short write
  pa_time_event* timeout_ = nullptr;  // ends a wait for the server's answer
  pa_time_event* reconnect_ = nullptr;  // the next attempt to connect while no server answers
  bool timedOut_ = false;
  bool waiting_ = false;  // a caller waits in WaitLocked
  bool keepTrying_ = false;  // from the first connection to End: a server that goes is looked for again
  bool timingKnown_ = false;
  bool running_ = false;
  std::atomic<bool> failed_{false};  // the stream or the connection broke
  std::atomic<bool> reachable_{false};  // the context is connected to a server
  std::uint32_t volume_ = 100;
  std::string title_;
};

bool PulseOutput::Begin(std::uint32_t rate) {
  if (rate_ != 0 || rate == 0) return false;
  mainloop_ = pa_threaded_mainloop_new();
  if (mainloop_ == nullptr) return false;
  pa_threaded_mainloop_set_name(mainloop_, "zefo-pulse");
  bool connected = false;
  if (pa_threaded_mainloop_start(mainloop_) == 0) {
    Lock lock(mainloop_);
    connected = ConnectLocked();
  }
  if (!connected) {
    End();
    return false;
  }
  {
    Lock lock(mainloop_);
    keepTrying_ = true;
  }
  rate_ = rate;
  // The server applies the volume; the mix goes to it as it is.
  mixer_.SetGain(100);
  return true;
}

void PulseOutput::End() {
  if (mainloop_ == nullptr) return;
  {
    Lock lock(mainloop_);
    keepTrying_ = false;
    DisconnectLocked();
  }
  pa_threaded_mainloop_stop(mainloop_);
  pa_threaded_mainloop_free(mainloop_);
  mainloop_ = nullptr;
  rate_ = 0;
}

template <typename Done>
bool PulseOutput::WaitLocked(Done done) {
  timedOut_ = false;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  timeout_ = pa_context_rttime_new(context_, pa_rtclock_now() + Usec(kAnswerTimeout), &PulseOutput::Timer, this);
  bool ok = true;
  waiting_ = true;
  while (!(ok = done()) && !timedOut_) pa_threaded_mainloop_wait(mainloop_);
  waiting_ = false;
  if (timeout_ != nullptr) api->time_free(timeout_);
  timeout_ = nullptr;
  return ok;
}

bool PulseOutput::ConnectLocked() {
  if (!StartContextLocked()) return false;
  const bool ready = WaitLocked([&] {
    const pa_context_state_t state = pa_context_get_state(context_);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  }) && pa_context_get_state(context_) == PA_CONTEXT_READY;
  if (!ready) DropContextLocked();
  return ready;
}

bool PulseOutput::StartContextLocked() {
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kApplicationName);
  pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, kApplicationIcon);
  pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kApplicationIcon);
  context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), kApplicationName, props);
  pa_proplist_free(props);
  if (context_ == nullptr) return false;
  pa_context_set_state_callback(context_, &PulseOutput::ContextState, this);
  // A server that is not running is not started for Zefo: SDL plays then.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    DropContextLocked();
    return false;
  }
  return true;
}

void PulseOutput::DropContextLocked() {
  reachable_ = false;
  if (context_ == nullptr) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

void PulseOutput::DisconnectLocked() {
  CloseStreamLocked();
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  if (retry_ != nullptr) api->time_free(retry_);
  retry_ = nullptr;
  if (reconnect_ != nullptr) api->time_free(reconnect_);
  reconnect_ = nullptr;
  DropContextLocked();
}

void PulseOutput::RetryLocked(milliseconds delay) {
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
  struct timeval when {};
  pa_timeval_add(pa_gettimeofday(&when), Usec(delay));
  if (reconnect_ == nullptr) {
    reconnect_ = api->time_new(api, &when, &PulseOutput::Reconnect, this);
  } else {
    api->time_restart(reconnect_, &when);
  }
}

pa_cvolume PulseOutput::VolumeLocked() const {
  pa_cvolume volume;
  pa_cvolume_set(&volume, 2, pa_sw_volume_from_linear(volume_ / 100.0));
  return volume;
}

bool PulseOutput::Open() {
  if (rate_ == 0) return false;
  Lock lock(mainloop_);
  if (stream_ != nullptr && !failed_) return true;
  CloseStreamLocked();
  // While no server answers there is no device; the output says when one does.
  if (!reachable_ || context_ == nullptr) return false;
  const pa_sample_spec spec{PA_SAMPLE_S16NE, rate_, 2};
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_MEDIA_NAME, ShownTitle(title_));
  pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
  // A stream name given here would replace media.name.
  stream_ = pa_stream_new_with_proplist(context_, nullptr, &spec, nullptr, props);
  pa_proplist_free(props);
  if (stream_ == nullptr) return false;
  failed_ = false;
  timingKnown_ = false;
  running_ = false;
  pa_stream_set_state_callback(stream_, &PulseOutput::StreamState, this);
  pa_stream_set_write_callback(stream_, &PulseOutput::StreamWrite, this);
  pa_stream_set_latency_update_callback(stream_, [](pa_stream*, void* self) {
    auto& output = *static_cast<PulseOutput*>(self);
    output.timingKnown_ = true;
    pa_threaded_mainloop_signal(output.mainloop_, 0);
  }, this);
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = Bytes(kBufferLength, rate_);
  attr.prebuf = Bytes(kPrebuffer, rate_);
  attr.minreq = Bytes(kRequestLength, rate_);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  const pa_cvolume volume = VolumeLocked();
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                                    PA_STREAM_AUTO_TIMING_UPDATE);
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, &volume, nullptr) < 0) {
    CloseStreamLocked();
    return false;
  }
  const bool ready = WaitLocked([&] {
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
  }) && pa_stream_get_state(stream_) == PA_STREAM_READY;
  if (!ready) {
    CloseStreamLocked();
    return false;
  }
  // The first latency report tells how far ahead the sink plays, so that
  // positions are right from the first sound on.
  WaitLocked([&] { return timingKnown_ || failed_; });
  return !failed_;
}

void PulseOutput::CloseStreamLocked() {
  if (retry_ != nullptr) pa_threaded_mainloop_get_api(mainloop_)->time_restart(retry_, nullptr);
  if (stream_ == nullptr) return;
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_latency_update_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
  running_ = false;
}

std::function<void()> PulseOutput::Release() {
  if (mainloop_ != nullptr) {
    Lock lock(mainloop_);
    CloseStreamLocked();
  }
  return {};
}

bool PulseOutput::Start() {
  if (!IsOpen()) return false;
  Lock lock(mainloop_);
  if (!running_) Forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
  running_ = true;
  // Whatever the server still asks for is written from the mainloop, which
  // the caller need not wait for.
  pa_mainloop_api_once(pa_threaded_mainloop_get_api(mainloop_), &PulseOutput::WriteOnce, this);
  return true;
}

bool PulseOutput::Stop() {
  if (!IsOpen()) return false;
  Lock lock(mainloop_);
  if (running_) Forget(pa_stream_cork(stream_, 1, nullptr, nullptr));
  running_ = false;
  return true;
}

void PulseOutput::TakeBack() {
  if (mainloop_ == nullptr) return;
  Lock lock(mainloop_);
  if (stream_ != nullptr && !failed_) Forget(pa_stream_flush(stream_, nullptr, nullptr));
  // Under the mainloop's lock no write runs meanwhile, so each stream takes
  // back exactly what the flush dropped.
  mixer_.TakeBack();
}

void PulseOutput::SetVolume(std::uint32_t volume) {
  if (mainloop_ == nullptr) return;
  Lock lock(mainloop_);
  volume_ = volume;
  if (stream_ == nullptr || failed_) return;
  const pa_cvolume level = VolumeLocked();
  Forget(pa_context_set_sink_input_volume(context_, pa_stream_get_index(stream_), &level, nullptr, nullptr));
}

void PulseOutput::SetTitle(const std::string& title) {
  if (mainloop_ == nullptr) return;
  Lock lock(mainloop_);
  if (title == title_) return;
  title_ = title;
  if (stream_ == nullptr || failed_) return;
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_MEDIA_NAME, ShownTitle(title_));
  Forget(pa_stream_proplist_update(stream_, PA_UPDATE_REPLACE, props, nullptr, nullptr));
  pa_proplist_free(props);
}

std::size_t PulseOutput::AheadFramesLocked() {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(stream_, &latency, &negative) < 0 || negative != 0) return 0;
  return static_cast<std::size_t>(latency * rate_ / PA_USEC_PER_SEC);
}

void PulseOutput::WriteLocked() {
  if (stream_ == nullptr || failed_ || !running_) return;
  const std::size_t writable = pa_stream_writable_size(stream_);
  if (writable == static_cast<std::size_t>(-1)) return;
  std::size_t left = writable / kFrameBytes;
  while (left > 0) {
    void* data = nullptr;
    std::size_t bytes = left * kFrameBytes;
    if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || data == nullptr) return;
    const std::size_t frames = std::min(left, bytes / kFrameBytes);
    const std::size_t mixed =
        mixer_.Fill(static_cast<std::int16_t*>(data), frames, Mixer::Clock::now(), AheadFramesLocked());
    if (mixed == 0) {
      pa_stream_cancel_write(stream_);
      break;
    }
    pa_stream_write(stream_, data, mixed * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    left -= mixed;
    if (mixed < frames) break;
  }
  if (left > 0 && mixer_.AnyPlaying()) WriteSoonLocked();
}

void PulseOutput::WriteSoonLocked() {
  const pa_usec_t when = pa_rtclock_now() + Usec(kRetryDelay);
  if (retry_ == nullptr) {
    retry_ = pa_context_rttime_new(context_, when, &PulseOutput::Timer, this);
  } else {
    pa_context_rttime_restart(context_, retry_, when);
  }
}

void PulseOutput::Signal(void* self) { pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->mainloop_, 0); }

void PulseOutput::ContextState(pa_context* context, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(output.mainloop_);
    if (output.reconnect_ != nullptr) api->time_restart(output.reconnect_, nullptr);
    if (!output.reachable_.exchange(true)) output.NoticeChange();
  } else if (!PA_CONTEXT_IS_GOOD(state)) {
    if (output.reachable_.exchange(false)) {
      // What the server held and had not played went with it: the streams
      // go back to what was heard and stand there.
      output.failed_ = true;
      output.mixer_.TakeBack();
      output.NoticeChange();
    }
    if (output.keepTrying_) output.RetryLocked(kReconnectDelay);
  }
  Signal(self);
}

void PulseOutput::StreamState(pa_stream* stream, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && !output.failed_.exchange(true)) {
    // The server ended the stream (or the connection): what it held is lost.
    output.mixer_.TakeBack();
    output.NoticeChange();
  }
  Signal(self);
}

void PulseOutput::StreamWrite(pa_stream*, std::size_t, void* self) { static_cast<PulseOutput*>(self)->WriteLocked(); }

void PulseOutput::Timer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  if (event == output.timeout_) {
    output.timedOut_ = true;
    Signal(self);
    return;
  }
  api->time_restart(event, nullptr);
  output.WriteLocked();
}

void PulseOutput::WriteOnce(pa_mainloop_api*, void* self) { static_cast<PulseOutput*>(self)->WriteLocked(); }

void PulseOutput::Reconnect(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  api->time_restart(event, nullptr);
  if (output.reachable_) return;
  // A caller still waits for an answer on the old connection: it goes first.
  if (output.waiting_) {
    output.RetryLocked(kReconnectDelay);
    return;
  }
  output.CloseStreamLocked();
  output.DropContextLocked();
  // An attempt that the server neither takes nor refuses (a socket whose
  // service does not start) is given up after a while and made anew.
  output.RetryLocked(output.StartContextLocked() ? kAnswerTimeout : kReconnectDelay);
}

}  // namespace

std::unique_ptr<Output> MakePulseOutput(Mixer& mixer) { return std::make_unique<PulseOutput>(mixer); }

}  // namespace zefo::engine
