// SPDX-License-Identifier: GPL-3.0-or-later
// The byte reader under every decoder, and streams opened from a part of a
// file or from memory.

#include "engine_support.h"
#include "engine/byte_source.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace zefo {
namespace {

using engine::ByteSource;
using test::Fixture;

// Random seeks and reads of random sizes, across block boundaries and past
// the end, give the file's bytes.
TEST(EngineSource, ReadsWhatTheFileHoldsWhereverItIsPositioned) {
  // The fixed seed makes every run draw the same bytes, positions and sizes, so a failure repeats.
  std::mt19937 random(7);
  QByteArray content(300 * 1024 + 17, '\0');
  for (char& c : content) c = static_cast<char>(random());
  const QString path = test::NewTempDir("source") + "/bytes.bin";
  test::WriteFile(path, content);

  for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1000}}) {
    // Length 0 means up to the end of the file. The second window covers bytes 1000 to 205799 of
    // 307217, so a read must stop at the window's end although the file goes on.
    const std::uint64_t length = offset == 0 ? 0 : 200 * 1024;
    auto source = ByteSource::OpenFile(test::PathBytes(path).constData(), offset, length);
    ASSERT_TRUE(source);
    const QByteArray window = content.mid(static_cast<qsizetype>(offset), length == 0 ? -1 : static_cast<qsizetype>(length));
    ASSERT_EQ(source->Size(), static_cast<std::uint64_t>(window.size()));
    std::vector<char> buffer(200 * 1024);
    for (int i = 0; i < 300; ++i) {
      // Up to 4999 bytes past the end: such a seek still succeeds, and the read after it gives 0
      // bytes.
      const auto at = static_cast<std::int64_t>(random() % (window.size() + 5000));
      const std::size_t size = i % 10 == 0 ? 100 * 1024 : random() % 9000;
      ASSERT_EQ(source->Seek(at, SEEK_SET), at);
      const std::int64_t got = source->Read(buffer.data(), size);
      // In the window of 204800 bytes, 9000 bytes asked for at 204000 give 800; at 206000 the
      // difference is negative and the result is 0.
      const auto expected = std::max<std::int64_t>(0, std::min<std::int64_t>(size, window.size() - at));
      ASSERT_EQ(got, expected) << "at " << at << " size " << size;
      ASSERT_EQ(QByteArray(buffer.data(), static_cast<qsizetype>(got)), window.mid(at, static_cast<qsizetype>(got)));
      EXPECT_EQ(source->Tell(), static_cast<std::uint64_t>(at + got));
    }
    // The end is the window's, not the file's; the next seek counts from here, and -10 + 4 gives
    // -6.
    EXPECT_EQ(source->Seek(-10, SEEK_END), window.size() - 10);
    EXPECT_EQ(source->Seek(4, SEEK_CUR), window.size() - 6);
    EXPECT_EQ(source->Seek(-1, SEEK_SET), -1);
  }
}

TEST(EngineSource, StreamsFromAPartOfAFileOrFromMemory) {
  const QByteArray wav = test::ReadFile(Fixture("tone_22k_mono_16_3s.wav"));
  const QByteArray mp3 = test::ReadFile(Fixture("cbr128_5s.mp3"));
  ASSERT_FALSE(wav.isEmpty());
  const QByteArray junk(1000, 'x');
  const QString path = test::NewTempDir("parts") + "/bundle.bin";
  test::WriteFile(path, junk + wav + mp3);
  const QByteArray bytes = test::PathBytes(path);

  const HSTREAM whole = BASS_StreamCreateFile(false, bytes.constData(), 0, 0, 0);
  EXPECT_EQ(whole, 0u);  // junk first: not a sound file
  // The length keeps the stream from running into the MP3 data that follows in the bundle.
  const HSTREAM first = BASS_StreamCreateFile(false, bytes.constData(), 1000, static_cast<std::uint64_t>(wav.size()), 0);
  ASSERT_NE(first, 0u);
  // 66150 frames of one 16-bit channel, 3 seconds at 22050 Hz.
  EXPECT_EQ(BASS_StreamGetLength(first), 66150u * 2);
  const HSTREAM second =
      BASS_StreamCreateFile(false, bytes.constData(), 1000 + static_cast<std::uint64_t>(wav.size()), 0, 0);
  ASSERT_NE(second, 0u);
  // 220500 frames of 4 bytes, 5 seconds at 44100 Hz.
  EXPECT_EQ(BASS_StreamGetLength(second), 220500u * 4);
  EXPECT_EQ(BASS_StreamCreateFile(false, bytes.constData(), 1u << 30, 0, 0), 0u);

  const HSTREAM memory = BASS_StreamCreateFile(true, mp3.constData(), 0, static_cast<std::uint64_t>(mp3.size()), 0);
  ASSERT_NE(memory, 0u);
  EXPECT_EQ(BASS_StreamGetLength(memory), 220500u * 4);
  // With memory, length 0 is refused; only a file has an end to read up to.
  EXPECT_EQ(BASS_StreamCreateFile(true, mp3.constData(), 0, 0, 0), 0u);
  for (const HSTREAM s : {first, second, memory}) BASS_StreamFree(s);
}

}  // namespace
}  // namespace zefo
