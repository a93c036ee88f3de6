// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/bass.h"

#include <QByteArray>
#include <QString>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zefo::test {

// The path as the engine takes it.
inline QByteArray PathBytes(const QString& path) { return path.toLocal8Bit(); }

inline HSTREAM OpenStream(const QString& path) {
  const QByteArray bytes = PathBytes(path);
  return BASS_StreamCreateFile(false, bytes.constData(), 0, 0, 0);
}

// Frames of the stream in the file, decoded to the end by the engine's own
// decoder (not through the stream's reported length); -1 when it cannot open.
std::int64_t DecodedFrames(const QString& path);

// The samples the engine's decoder delivers for `bytes` (a whole file), from
// `fromFrame` on, as interleaved native 16-bit values (8-bit data is widened:
// (byte - 128) << 8); empty when it cannot open. `channels` and `rate` get
// the stream's format.
struct Decoded {
  std::vector<std::int16_t> samples;
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint64_t length = 0;  // the decoder's reported length in frames

  std::size_t Frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};
Decoded DecodeBytes(const QByteArray& bytes, std::uint64_t fromFrame = 0);
Decoded DecodeFile(const QString& path, std::uint64_t fromFrame = 0);

std::uint32_t FrameBytes(HSTREAM stream);
double PositionSeconds(HSTREAM stream);

// A fixture's name as a test name: "tone_5s.ogg" -> "tone_5s_ogg".
inline std::string ParamName(const char* file) {
  std::string name(file);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Polls `condition` every 10 ms until it holds or `timeout` passed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace zefo::test
