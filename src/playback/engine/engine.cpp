#include "engine.h"

#include "decoder.h"
#include "stream.h"

namespace zefo::engine {

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

Engine::~Engine() { Free(); }

bool Engine::Init(std::uint32_t rate) {
  std::lock_guard lock(mutex_);
  if (output_.IsOpen() || !output_.Open(rate)) return false;
  output_.SetVolume(volume_);
  return output_.Start();
}

bool Engine::Start() {
  std::lock_guard lock(mutex_);
  return output_.Start();
}

bool Engine::Stop() {
  std::lock_guard lock(mutex_);
  return output_.Stop();
}

bool Engine::Free() {
  std::lock_guard lock(mutex_);
  if (!output_.IsOpen()) return false;
  StopAllLocked();
  output_.Close();
  return true;
}

void Engine::StopAllLocked() {
  for (const auto& stream : streams_.All()) {
    output_.Detach(stream.get());
    stream->Stop();
  }
}

std::uint32_t Engine::Volume() {
  std::lock_guard lock(mutex_);
  return output_.IsOpen() ? volume_ : static_cast<std::uint32_t>(-1);
}

bool Engine::SetVolume(std::uint32_t volume) {
  std::lock_guard lock(mutex_);
  if (!output_.IsOpen() || volume > 100) return false;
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
  if (!stream || !output_.IsOpen() || !stream->Play(output_.Rate())) return false;
  output_.Attach(stream);
  return true;
}

bool Engine::FreeStream(std::uint32_t handle) {
  const auto stream = streams_.Remove(handle);
  if (!stream) return false;
  std::lock_guard lock(mutex_);
  output_.Detach(stream.get());
  stream->Stop();
  return true;
}

}  // namespace zefo::engine
