// SPDX-License-Identifier: GPL-3.0-or-later
// MPEG-1 layer I: no Debian tool writes it, so the test writes a few frames.

#include "engine_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zefo {
namespace {

class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back('\0');
      if (((value >> i) & 1) != 0) bytes_.back() |= static_cast<char>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  QByteArray Take(int size) {
    QByteArray out = bytes_;
    out.resize(size, '\0');
    bytes_.clear();
    used_ = 0;
    return out;
  }

 private:
  QByteArray bytes_;
  int used_ = 0;
};

constexpr int kSamplesPerFrame = 384;
// 384 kbit/s at 44100 Hz without padding: (12 * 384000 / 44100) * 4 bytes.
constexpr int kFrameBytes = 416;

// A mono frame with one allocated subband carrying a slow wave.
QByteArray LayerOneFrame(int frame_index) {
  BitWriter bits;
  bits.Put(0xFFF, 12);  // sync
  bits.Put(1, 1);       // MPEG-1
  bits.Put(3, 2);       // layer I
  bits.Put(1, 1);       // no CRC
  bits.Put(12, 4);      // 384 kbit/s
  bits.Put(0, 2);       // 44100 Hz
  bits.Put(0, 1);       // no padding
  bits.Put(0, 1);       // private
  bits.Put(3, 2);       // mono
  bits.Put(0, 2);       // mode extension
  bits.Put(0, 4);       // copyright, original, emphasis
  constexpr int kBits = 4;  // allocation 3 = 4-bit samples
  for (int sb = 0; sb < 32; ++sb) bits.Put(sb == 0 ? kBits - 1 : 0, 4);
  bits.Put(10, 6);  // scale factor index of subband 0
  for (int s = 0; s < 12; ++s) {
    const double phase = 2 * M_PI * (frame_index * 12 + s) / 24.0;
    bits.Put(static_cast<std::uint32_t>(std::lround(7 + 6 * std::sin(phase))), kBits);
  }
  return bits.Take(kFrameBytes);
}

TEST(EngineLayerOne, OpensMeasuresAndDecodes) {
  constexpr int kFrames = 100;
  QByteArray file;
  for (int i = 0; i < kFrames; ++i) file += LayerOneFrame(i);
  const QString path = test::NewTempDir("layer1") + "/tone.mp1";
  test::WriteFile(path, file);

  const HSTREAM stream = test::OpenStream(path);
  ASSERT_NE(stream, 0u);
  BASS_CHANNELINFO info;
  ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
  EXPECT_EQ(info.ctype, BASS_CTYPE_STREAM_MP1);
  EXPECT_EQ(info.freq, 44100u);
  EXPECT_EQ(info.chans, 1u);
  EXPECT_EQ(BASS_StreamGetLength(stream), std::uint64_t{kFrames} * kSamplesPerFrame * 2);
  EXPECT_EQ(test::DecodedFrames(path), kFrames * kSamplesPerFrame);
  BASS_StreamFree(stream);
}

}  // namespace
}  // namespace zefo
