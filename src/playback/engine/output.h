#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zefo::engine {

class Stream;

// The SDL output device: 16-bit stereo at one rate, mixing the streams that
// are attached to it and applying the software volume. The audio subsystem
// lives from Begin to End; the device itself is opened and closed in between
// as playing needs it, and streams stay attached across that.
class Output {
 public:
  using Clock = std::chrono::steady_clock;

  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Starts the audio subsystem for devices at `rate`; false when it cannot.
  bool Begin(std::uint32_t rate);
  // Closes the device and ends the subsystem.
  void End();
  bool HasBegun() const { return rate_ != 0; }
  std::uint32_t Rate() const { return rate_; }
  // The frames a device asks for at each callback at this rate.
  static std::uint32_t DeviceFrames(std::uint32_t rate);

  // Opens the default output device, halted; false when none can be opened.
  bool Open();
  void Close();
  // Halts the device and gives it up without waiting for SDL to close it:
  // the caller closes it later with CloseReleased. 0 when none was open.
  std::uint32_t Release();
  static void CloseReleased(std::uint32_t device);
  // How long the device takes to play what it holds before a new buffer.
  std::chrono::nanoseconds AheadTime() const;
  bool IsOpen() const { return device_ != 0; }

  // Starts or halts the device's callbacks.
  bool Start();
  bool Stop();

  // 0..100, applied from the next callback on.
  void SetVolume(std::uint32_t volume) { gain_.store(volume * kUnityGain / 100); }

  void Attach(const std::shared_ptr<Stream>& stream);
  // Once this returns the callback no longer touches the stream.
  void Detach(const Stream* stream);
  void DetachAll();
  bool AnyPlaying();

  // Called from the device's thread, outside any lock of the output, after a
  // stream has played out.
  void SetEndNotice(void (*notice)(void*), void* context) {
    endNotice_ = notice;
    endContext_ = context;
  }

 private:
  static constexpr std::int32_t kUnityGain = 1 << 16;
  static void Callback(void* self, std::uint8_t* out, int bytes);
  void Fill(std::int16_t* out, std::size_t frames);

  std::uint32_t device_ = 0;
  std::uint32_t rate_ = 0;
  std::size_t aheadFrames_ = 0;  // frames the device holds before a callback's own
  std::atomic<std::int32_t> gain_{kUnityGain};
  void (*endNotice_)(void*) = nullptr;
  void* endContext_ = nullptr;
  std::mutex mixerMutex_;  // guards streams_ and mix_
  std::vector<std::shared_ptr<Stream>> streams_;
  std::vector<std::int32_t> mix_;
};

}  // namespace zefo::engine
