// SPDX-License-Identifier: GPL-3.0-or-later
// Stream lengths and formats for every kind of file the player opens.

#include "engine_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

namespace zefo {
namespace {

using test::Fixture;

// Opens each fixture as a stream, without a sound device, and checks that the reported format and
// length agree with the audio it was made from and with what a full decode yields. One LengthCase
// row drives one run of the parameterised test, which turns the byte length into frames and
// seconds and compares both with the row. Two plain tests follow: one copies fixtures under
// misleading names and expects the same decoder and length, the other checks the conversions
// between bytes and seconds with fixed numbers. Handles are freed by the tests themselves, so
// nothing carries over from one case to the next.
struct LengthCase {
  const char* file;
  std::uint32_t rate;
  std::uint32_t channels;
  bool eightBit;
  std::uint32_t ctype;
  std::int64_t true_frames;  // samples per channel the fixture was made from
  std::int64_t tolerance;    // frames
};

// One MPEG frame of slack. Without an Info/Xing header nothing tells the
// encoder's delay and padding apart from the music, so those files are two
// frames longer at most than the samples they were made from.
constexpr std::int64_t kFrame = 1152;
// 2304 frames, about 52 ms at 44100 Hz. MPEG-2.5 layer III frames hold only 576 samples, so for
// the 8000 Hz file the same slack covers four frames.
constexpr std::int64_t kNoInfo = 2 * kFrame;

// GoogleTest finds this through the argument's namespace and prints the file name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.file; }

class EngineLength : public ::testing::TestWithParam<LengthCase> {};

// The first checks are fatal because the later ones divide by and compare against values read from
// a valid handle.
TEST_P(EngineLength, IsTheTrueLengthAndWhatDecodes) {
  const LengthCase& c = GetParam();
  const QString path = Fixture(c.file);
  const HSTREAM stream = test::OpenStream(path);
  ASSERT_NE(stream, 0u);

  BASS_CHANNELINFO info;
  ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
  EXPECT_EQ(info.freq, c.rate);
  EXPECT_EQ(info.chans, c.channels);
  // Only the 8-bit flag is compared, so other flags may be set. The 24-bit, 32-bit and float files
  // expect it clear and are counted below as 16-bit output.
  EXPECT_EQ(info.flags & BASS_SAMPLE_8BITS, c.eightBit ? BASS_SAMPLE_8BITS : 0u);
  EXPECT_EQ(info.ctype, c.ctype);

  // Bytes for one sample on every channel: 4 for 16-bit stereo, 2 for 16-bit mono, 1 for 8-bit
  // mono.
  const std::uint32_t frameBytes = c.channels * (c.eightBit ? 1 : 2);
  const std::uint64_t bytes = BASS_StreamGetLength(stream);
  // The length must end on a whole frame, otherwise the division below would round away a partial
  // one unnoticed.
  ASSERT_EQ(bytes % frameBytes, 0u);
  const auto frames = static_cast<std::int64_t>(bytes / frameBytes);
  // With tolerance 0 the length must match to the frame. For cbr128_noinfo_5s.mp3 it may lie
  // between 218196 and 222804.
  EXPECT_LE(std::llabs(frames - c.true_frames), c.tolerance) << frames << " frames";
  // The position timer ends a track when the position reaches this length.
  EXPECT_EQ(frames, test::DecodedFrames(path));

  // The extra 1e-4 s absorbs float rounding, which matters for the rows whose tolerance is 0.
  const float seconds = BASS_ChannelBytes2Seconds(stream, bytes);
  EXPECT_NEAR(seconds, static_cast<double>(c.true_frames) / c.rate, static_cast<double>(c.tolerance) / c.rate + 1e-4);
  EXPECT_TRUE(BASS_StreamFree(stream));
}

// The true frame count is rate times duration, with the rate the stream reports: 5 s give 220500
// at 44100 Hz, but 240000 for Opus at 48000 Hz. The 576 for mono_22k_3s.mp3 is one layer III frame
// at that rate. GoogleTest wants unique test names without dots, so the file name goes through
// ParamName and a file may be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Formats, EngineLength,
    ::testing::Values(
        LengthCase{"tone_44k_stereo_16_5s.wav", 44100, 2, false, BASS_CTYPE_STREAM_WAV, 220500, 0},
        LengthCase{"tone_22k_mono_16_3s.wav", 22050, 1, false, BASS_CTYPE_STREAM_WAV, 66150, 0},
        LengthCase{"tone_48k_stereo_24_3s.wav", 48000, 2, false, BASS_CTYPE_STREAM_WAV, 144000, 0},
        LengthCase{"tone_44k_stereo_32_3s.wav", 44100, 2, false, BASS_CTYPE_STREAM_WAV, 132300, 0},
        LengthCase{"tone_44k_stereo_float_3s.wav", 44100, 2, false, BASS_CTYPE_STREAM_WAV, 132300, 0},
        LengthCase{"tone_44k_mono_8_3s.wav", 44100, 1, true, BASS_CTYPE_STREAM_WAV, 132300, 0},
        LengthCase{"cbr128_5s.mp3", 44100, 2, false, BASS_CTYPE_STREAM_MP3, 220500, kFrame},
        LengthCase{"cbr128_noinfo_5s.mp3", 44100, 2, false, BASS_CTYPE_STREAM_MP3, 220500, kNoInfo},
        LengthCase{"vbr_xing_60s.mp3", 44100, 2, false, BASS_CTYPE_STREAM_MP3, 2646000, kFrame},
        LengthCase{"vbr_noxing_60s.mp3", 44100, 2, false, BASS_CTYPE_STREAM_MP3, 2646000, kNoInfo},
        LengthCase{"silence_then_tone_20s.mp3", 44100, 2, false, BASS_CTYPE_STREAM_MP3, 882000, kNoInfo},
        LengthCase{"mono_22k_3s.mp3", 22050, 1, false, BASS_CTYPE_STREAM_MP3, 66150, 576},
        LengthCase{"mpeg25_8k_3s.mp3", 8000, 1, false, BASS_CTYPE_STREAM_MP3, 24000, kNoInfo},
        LengthCase{"id3v2_and_v1_5s.mp3", 44100, 2, false, BASS_CTYPE_STREAM_MP3, 220500, kFrame},
        LengthCase{"layer2_5s.mp2", 44100, 2, false, BASS_CTYPE_STREAM_MP2, 220500, kFrame},
        LengthCase{"tone_5s.ogg", 44100, 2, false, BASS_CTYPE_STREAM_OGG, 220500, 0},
        LengthCase{"tone_60s.ogg", 44100, 2, false, BASS_CTYPE_STREAM_OGG, 2646000, 0},
        LengthCase{"mono_22k_3s.ogg", 22050, 1, false, BASS_CTYPE_STREAM_OGG, 66150, 0},
        LengthCase{"tone_5s.flac", 44100, 2, false, BASS_CTYPE_STREAM_FLAC, 220500, 0},
        LengthCase{"tone_60s.flac", 44100, 2, false, BASS_CTYPE_STREAM_FLAC, 2646000, 0},
        LengthCase{"tone_48k_24_3s.flac", 48000, 2, false, BASS_CTYPE_STREAM_FLAC, 144000, 0},
        LengthCase{"mono_22k_3s.flac", 22050, 1, false, BASS_CTYPE_STREAM_FLAC, 66150, 0},
        // 8-bit FLAC is delivered as 16-bit samples.
        LengthCase{"mono_8bit_3s.flac", 44100, 1, false, BASS_CTYPE_STREAM_FLAC, 132300, 0},
        // Opus decodes at 48 kHz whatever rate it was made from.
        LengthCase{"tone_5s.opus", 48000, 2, false, BASS_CTYPE_STREAM_OPUS, 240000, 0},
        LengthCase{"tone_60s.opus", 48000, 2, false, BASS_CTYPE_STREAM_OPUS, 2880000, 0},
        LengthCase{"mono_22k_3s.opus", 48000, 1, false, BASS_CTYPE_STREAM_OPUS, 144000, 0},
        // More than two channels are mixed down to stereo.
        LengthCase{"surround_3s.opus", 48000, 2, false, BASS_CTYPE_STREAM_OPUS, 144000, 0}),
    [](const auto& p) { return test::ParamName(p.param.file); });

// The decoder is chosen by what the file holds, whatever its name says.
TEST(EngineContent, DecidesTheDecoderNotTheName) {
  struct Renamed {
    const char* from;
    const char* as;
    std::uint32_t ctype;
  };
  // Opus and Vorbis both come in an Ogg container, so the two rows that swap .ogg and .opus need
  // the decoder to be picked from the stream inside it. The rows named "music" have no extension
  // to go by at all.
  const Renamed cases[] = {
      {"cbr128_5s.mp3", "music.wav", BASS_CTYPE_STREAM_MP3},
      {"cbr128_5s.mp3", "music.ogg", BASS_CTYPE_STREAM_MP3},
      {"tone_5s.ogg", "music.wav", BASS_CTYPE_STREAM_OGG},
      {"tone_5s.ogg", "music.mp3", BASS_CTYPE_STREAM_OGG},
      {"tone_22k_mono_16_3s.wav", "music.mp3", BASS_CTYPE_STREAM_WAV},
      {"layer2_5s.mp2", "music", BASS_CTYPE_STREAM_MP2},
      {"tone_5s.flac", "music.mp3", BASS_CTYPE_STREAM_FLAC},
      {"tone_5s.flac", "music", BASS_CTYPE_STREAM_FLAC},
      {"tone_5s.opus", "music.ogg", BASS_CTYPE_STREAM_OPUS},
      {"tone_5s.ogg", "music.opus", BASS_CTYPE_STREAM_OGG},
      {"cbr128_5s.mp3", "music.flac", BASS_CTYPE_STREAM_MP3},
  };
  const QString dir = test::NewTempDir("renamed");
  for (const Renamed& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " as " + c.as);
    const QString path = dir + "/" + c.as;
    // Several rows share a target name, such as music.mp3, and QFile::copy refuses to overwrite.
    // The first time there is nothing to remove, so the result is ignored.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(Fixture(c.from), path));
    const HSTREAM stream = test::OpenStream(path);
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info;
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, c.ctype);
    const HSTREAM original = test::OpenStream(Fixture(c.from));
    // The same bytes must also measure the same, whatever the copy is called.
    EXPECT_EQ(BASS_StreamGetLength(stream), BASS_StreamGetLength(original));
    BASS_StreamFree(original);
    BASS_StreamFree(stream);
  }
}

// A plain TEST may share the name EngineLength, since the parameterised runs are registered as
// Formats/EngineLength.
TEST(EngineLength, ByteAndSecondConversionsFollowTheStreamFormat) {
  const HSTREAM stereo = test::OpenStream(Fixture("tone_44k_stereo_16_5s.wav"));
  const HSTREAM eightBit = test::OpenStream(Fixture("tone_44k_mono_8_3s.wav"));
  const HSTREAM mono22 = test::OpenStream(Fixture("tone_22k_mono_16_3s.wav"));
  ASSERT_NE(stereo, 0u);
  ASSERT_NE(eightBit, 0u);
  ASSERT_NE(mono22, 0u);
  // One second is 44100 frames of 4 bytes, 176400. The 8-bit mono file needs 1 byte a frame, and
  // 2.5 s of 16-bit mono at 22050 Hz make 22050 * 2 * 2.5 = 110250.
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(stereo, 1.0f), 176400u);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(eightBit, 1.0f), 44100u);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(mono22, 2.5f), 110250u);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(stereo, 0.0f), 0u);
  // A negative time is clamped to the start instead of wrapping to a huge unsigned offset.
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(stereo, -3.0f), 0u);
  EXPECT_EQ(BASS_StreamGetLength(eightBit), 132300u);
  EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(stereo, 176400 * 3), 3.0f);
  EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(eightBit, 132300), 3.0f);
  EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(stereo, 0), 0.0f);
  for (const HSTREAM s : {stereo, eightBit, mono22}) BASS_StreamFree(s);
}

}  // namespace
}  // namespace zefo
