#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zefo::engine {

class Stream;

// The SDL output device: 16-bit stereo at one rate, mixing the streams that
// are attached to it and applying the software volume.
class Output {
 public:
  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Opens the default output device; false when none can be opened.
  bool Open(std::uint32_t rate);
  void Close();
  bool IsOpen() const { return device_ != 0; }
  std::uint32_t Rate() const { return rate_; }

  // Starts or halts the device's callbacks.
  bool Start();
  bool Stop();

  // 0..100, applied from the next callback on.
  void SetVolume(std::uint32_t volume) { gain_.store(volume * kUnityGain / 100); }

  void Attach(const std::shared_ptr<Stream>& stream);
  // Once this returns the callback no longer touches the stream.
  void Detach(const Stream* stream);

 private:
  static constexpr std::int32_t kUnityGain = 1 << 16;
  static void Callback(void* self, std::uint8_t* out, int bytes);
  void Fill(std::int16_t* out, std::size_t frames);

  std::uint32_t device_ = 0;
  std::uint32_t rate_ = 0;
  std::atomic<std::int32_t> gain_{kUnityGain};
  std::mutex mixer_mutex_;  // guards streams_ and mix_
  std::vector<std::shared_ptr<Stream>> streams_;
  std::vector<std::int32_t> mix_;
};

}  // namespace zefo::engine
