// SPDX-License-Identifier: GPL-3.0-or-later
// Files that would hang or mislead the engine: a FIFO named like audio, an
// Info/Xing header with an absurd frame count, damaged MPEG and Ogg data.
// Whatever opens measures exactly what it delivers, also after a seek, and
// every call returns in bounded time.

#include "engine_support.h"
#include "engine/byte_source.h"
#include "engine/decoder.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zefo {
namespace {

using std::chrono::seconds;
using test::Fixture;

TEST(EngineDamage, AFifoNamedLikeAudioGivesNoStreamAtOnce) {
  const QByteArray fifo = QFile::encodeName(test::NewTempDir("fifo") + "/x.mp3");
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  auto opened = std::async(std::launch::async, [&] { return BASS_StreamCreateFile(false, fifo.constData(), 0, 0, 0); });
  const bool returned = opened.wait_for(seconds(5)) == std::future_status::ready;
  if (!returned) {
    // A writer lets the blocked open() go, so that the test can end.
    const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    ::close(writer);
  }
  EXPECT_TRUE(returned) << "opening a FIFO blocked";
  EXPECT_EQ(opened.get(), 0u);
}

// The 32-bit big-endian field at `at`.
void Put32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

struct Forged {
  const char* name;
  const char* from;
  std::uint32_t frames;  // written into the header's frame count
  bool dropByteCount;    // the header then says nothing of the bytes
};

void PrintTo(const Forged& c, std::ostream* os) { *os << c.name; }

class EngineForgedHeader : public ::testing::TestWithParam<Forged> {};

// "1869917:44" for a 30 s file: a frame count the file's size cannot hold is
// not believed, and the length comes from the frames themselves.
TEST_P(EngineForgedHeader, FrameCountThatDoesNotFitTheFileIsIgnored) {
  const Forged& c = GetParam();
  QByteArray bytes = test::ReadFile(Fixture(c.from));
  qsizetype header = bytes.indexOf("Xing");
  if (header < 0) header = bytes.indexOf("Info");
  ASSERT_GT(header, 0);
  std::uint32_t flags = 0;
  for (int i = 0; i < 4; ++i) flags = flags << 8 | static_cast<unsigned char>(bytes[header + 4 + i]);
  ASSERT_EQ(flags & 3, 3u) << "the fixture's header has a frame and a byte count";
  Put32(bytes, header + 8, c.frames);
  if (c.dropByteCount) Put32(bytes, header + 4, flags & ~2u);
  const QString path = test::NewTempDir("forged") + "/" + c.name + ".mp3";
  test::WriteFile(path, bytes);

  const HSTREAM original = test::OpenStream(Fixture(c.from));
  const HSTREAM forged = test::OpenStream(path);
  ASSERT_NE(forged, 0u);
  const double expected = BASS_ChannelBytes2Seconds(original, BASS_StreamGetLength(original));
  const std::uint64_t length = BASS_StreamGetLength(forged);
  EXPECT_NEAR(BASS_ChannelBytes2Seconds(forged, length), expected, 0.1);
  EXPECT_EQ(length / test::FrameBytes(forged), static_cast<std::uint64_t>(test::DecodedFrames(path)));
  BASS_StreamFree(original);
  BASS_StreamFree(forged);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, EngineForgedHeader,
    ::testing::Values(Forged{"vbr_absurd", "vbr_xing_60s.mp3", 0x7FFFFFF0u, false},
                      Forged{"vbr_absurd_no_bytes", "vbr_xing_60s.mp3", 0x7FFFFFF0u, true},
                      Forged{"vbr_too_few", "vbr_xing_60s.mp3", 10, false},
                      Forged{"cbr_absurd", "cbr128_5s.mp3", 123456789u, false},
                      Forged{"cbr_absurd_no_bytes", "cbr128_5s.mp3", 123456789u, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Frames of a decoder read from `frame` on.
std::uint64_t FramesFrom(engine::Decoder& decoder, std::uint64_t frame) {
  if (!decoder.Seek(frame)) return 0;
  std::vector<unsigned char> buffer(4096 * decoder.Format().FrameBytes());
  std::uint64_t total = 0;
  while (const std::size_t got = decoder.Read(buffer.data(), 4096)) total += got;
  return total;
}

struct Damage {
  const char* name;
  const char* from;
  double cutAt;           // keep this share of the file; 1: keep it all
  double overwriteAt;     // garbage from this share on; 1: none
  qsizetype overwritten;  // bytes of garbage
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class EngineDamagedFile : public ::testing::TestWithParam<Damage> {};

// The length is what the decoder delivers, from the start and after a seek
// to any place, and a seek into the damage returns at once.
TEST_P(EngineDamagedFile, DeliversExactlyItsLengthAndSeeksInBoundedTime) {
  const Damage& c = GetParam();
  QByteArray bytes = test::ReadFile(Fixture(c.from));
  bytes.truncate(static_cast<qsizetype>(static_cast<double>(bytes.size()) * c.cutAt));
  std::mt19937 random(7);
  const auto at = static_cast<qsizetype>(static_cast<double>(bytes.size()) * c.overwriteAt);
  for (qsizetype k = at; k < std::min(bytes.size(), at + c.overwritten); ++k) bytes[k] = static_cast<char>(random());
  const QString path = test::NewTempDir("damaged") + "/" + c.name;
  test::WriteFile(path, bytes);

  const HSTREAM stream = test::OpenStream(path);
  ASSERT_NE(stream, 0u);
  const std::uint64_t length = BASS_StreamGetLength(stream) / test::FrameBytes(stream);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(length, static_cast<std::uint64_t>(test::DecodedFrames(path)));
  BASS_StreamFree(stream);

  const QByteArray name = QFile::encodeName(path);
  for (const double share : {0.1, 0.5, 0.9, 1.0}) {
    SCOPED_TRACE(share);
    const auto target = static_cast<std::uint64_t>(static_cast<double>(length) * share);
    auto decoder = engine::OpenDecoder(engine::ByteSource::OpenFile(name.constData(), 0, 0));
    ASSERT_TRUE(decoder);
    auto rest = std::async(std::launch::async, [&] { return FramesFrom(*decoder, target); });
    ASSERT_EQ(rest.wait_for(seconds(20)), std::future_status::ready) << "the seek did not return";
    EXPECT_EQ(rest.get(), length - target);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, EngineDamagedFile,
    ::testing::Values(Damage{"truncated_xing.mp3", "vbr_xing_60s.mp3", 0.4, 1, 0},
                      Damage{"truncated_cbr.mp3", "cbr128_5s.mp3", 0.7, 1, 0},
                      Damage{"garbage_inside.mp3", "vbr_xing_60s.mp3", 1, 0.5, 20000},
                      Damage{"garbage_inside.mp2", "layer2_5s.mp2", 1, 0.3, 5000},
                      Damage{"truncated.ogg", "tone_60s.ogg", 0.35, 1, 0},
                      Damage{"garbage_inside.ogg", "tone_60s.ogg", 1, 0.4, 20000},
                      Damage{"garbage_at_the_end.ogg", "tone_5s.ogg", 1, 0.9, 100000},
                      Damage{"garbage_inside.wav", "tone_44k_stereo_16_5s.wav", 1, 0.5, 3000},
                      Damage{"truncated.flac", "tone_60s.flac", 0.35, 1, 0},
                      Damage{"garbage_inside.flac", "tone_60s.flac", 1, 0.4, 20000},
                      Damage{"garbage_at_the_end.flac", "tone_5s.flac", 1, 0.9, 100000},
                      Damage{"truncated.opus", "tone_60s.opus", 0.35, 1, 0},
                      Damage{"garbage_inside.opus", "tone_60s.opus", 1, 0.4, 20000},
                      Damage{"garbage_at_the_end.opus", "tone_5s.opus", 1, 0.9, 100000}),
    [](const auto& p) { return test::ParamName(p.param.name); });

}  // namespace
}  // namespace zefo
