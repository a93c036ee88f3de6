#include "engine_support.h"

#include "engine/byte_source.h"
#include "engine/decoder.h"

#include <thread>
#include <vector>

namespace zefo::test {

std::int64_t DecodedFrames(const QString& path) {
  const QByteArray bytes = PathBytes(path);
  auto decoder = engine::OpenDecoder(engine::ByteSource::OpenFile(bytes.constData(), 0, 0));
  if (!decoder) return -1;
  std::vector<unsigned char> buffer(4096 * decoder->Format().FrameBytes());
  std::int64_t total = 0;
  while (const std::size_t got = decoder->Read(buffer.data(), 4096)) total += static_cast<std::int64_t>(got);
  return total;
}

std::uint32_t FrameBytes(HSTREAM stream) {
  BASS_CHANNELINFO info;
  if (!BASS_ChannelGetInfo(stream, &info)) return 0;
  return info.chans * ((info.flags & BASS_SAMPLE_8BITS) != 0 ? 1 : 2);
}

double PositionSeconds(HSTREAM stream) {
  return BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace zefo::test
