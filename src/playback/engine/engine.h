#pragma once

#include "output.h"
#include "stream_table.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zefo::engine {

class Decoder;
class Stream;

// The process's one engine: the output device, the stream table and the
// settings that BASS_* calls change.
class Engine {
 public:
  static Engine& Instance();
  ~Engine();

  bool Init(std::uint32_t rate);
  bool Start();
  bool Stop();
  bool Free();

  void SetBufferMs(std::uint32_t ms) { buffer_ms_.store(ms); }
  // -1 (as unsigned) before Init.
  std::uint32_t Volume();
  bool SetVolume(std::uint32_t volume);

  std::uint32_t Add(std::unique_ptr<Decoder> decoder);
  std::shared_ptr<Stream> Find(std::uint32_t handle) const { return streams_.Find(handle); }
  bool Play(std::uint32_t handle);
  bool FreeStream(std::uint32_t handle);

 private:
  Engine() = default;
  void StopAllLocked();

  std::mutex mutex_;  // guards the output's life and what plays on it
  Output output_;
  std::uint32_t volume_ = 100;
  StreamTable streams_;
  std::atomic<std::uint32_t> buffer_ms_{500};
};

}  // namespace zefo::engine
