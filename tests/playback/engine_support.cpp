// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_support.h"

#include "engine/byte_source.h"
#include "engine/decoder.h"

#include <QFile>

#include <thread>
#include <vector>

namespace zefo::test {

// Pulls audio through the engine's decoder and reads stream facts from BASS for the tests.
// DecodeFile loads the file and passes it to DecodeBytes, while DecodedFrames lets the engine open
// the path itself and only counts. Both loops ask for up to 4096 frames a call and end at the
// first Read that returns 0.
std::int64_t DecodedFrames(const QString& path) {
  const QByteArray bytes = PathBytes(path);
  auto decoder = engine::OpenDecoder(engine::ByteSource::OpenFile(bytes.constData(), 0, 0));
  if (!decoder) return -1;
  std::vector<unsigned char> buffer(4096 * decoder->Format().FrameBytes());
  std::int64_t total = 0;
  while (const std::size_t got = decoder->Read(buffer.data(), 4096)) total += static_cast<std::int64_t>(got);
  return total;
}

Decoded DecodeBytes(const QByteArray& bytes, std::uint64_t fromFrame) {
  Decoded decoded;
  auto decoder = engine::OpenDecoder(
      engine::ByteSource::FromMemory(bytes.constData(), 0, static_cast<std::uint64_t>(bytes.size())));
  if (!decoder) return decoded;
  const engine::PcmFormat format = decoder->Format();
  decoded.channels = format.channels;
  decoded.rate = format.rate;
  decoded.length = decoder->LengthFrames();
  // The format is already filled in here, so a failed seek gives channels and rate without
  // samples; a failed open leaves them at 0.
  if (fromFrame != 0 && !decoder->Seek(fromFrame)) return decoded;
  constexpr std::size_t kChunk = 4096;
  std::vector<unsigned char> buffer(kChunk * format.FrameBytes());
  while (const std::size_t got = decoder->Read(buffer.data(), kChunk)) {
    // Read counts frames, not values: 100 stereo frames are 200 values.
    const std::size_t values = got * format.channels;
    if (format.bytesPerSample == 1) {
      for (std::size_t i = 0; i < values; ++i) {
        // 8-bit silence is 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        decoded.samples.push_back(static_cast<std::int16_t>((buffer[i] - 128) * 256));
      }
    } else {
      const auto* samples = reinterpret_cast<const std::int16_t*>(buffer.data());
      decoded.samples.insert(decoded.samples.end(), samples, samples + values);
    }
  }
  return decoded;
}

Decoded DecodeFile(const QString& path, std::uint64_t fromFrame) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeBytes(file.readAll(), fromFrame);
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
    // The clock is read only after the condition failed, so one that already holds succeeds even
    // with a zero timeout.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace zefo::test
