// SPDX-License-Identifier: GPL-3.0-or-later
// Input that is not a playable file, or only part of one.

#include "engine_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <random>

namespace zefo {
namespace {

using test::Fixture;

// Opens files that are not audio, are cut short or have bytes overwritten. What cannot be decoded
// must give handle 0, and for cut or damaged files that open, the reported length is compared with
// the frames test::DecodedFrames counts for the same file. The damage comes from generators with
// fixed seeds, so each run makes the same bytes as long as the order of the draws stays the same.
TEST(EngineInput, WhatCannotBeDecodedGivesNoStream) {
  const QString dir = test::NewTempDir("bad-input");
  const QString directory_named_mp3 = dir + "/folder.mp3";
  ASSERT_TRUE(QDir().mkpath(directory_named_mp3));
  const QString text = dir + "/notes.ogg";
  test::WriteFile(text, "OggS is not enough to be an Ogg Vorbis file");
  const QString riff = dir + "/header.wav";
  // The explicit length is needed because the literal holds zero bytes, at which the text would
  // otherwise end. The 16 bytes stop right after the "fmt " tag.
  test::WriteFile(riff, QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
  const QString sync = dir + "/sync.mp3";
  // An MPEG frame header starts with eleven set bits, so nearly every offset looks like a sync
  // here, but the bitrate and sample rate bits that follow are not valid values.
  test::WriteFile(sync, QByteArray(4096, '\xFF'));

  for (const QString& path : {Fixture("random_bytes.mp3"), Fixture("empty.mp3"), directory_named_mp3,
                              dir + "/missing.mp3", text, riff, sync}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(test::OpenStream(path), 0u);
  }
  EXPECT_EQ(BASS_StreamCreateFile(false, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(false, "", 0, 0, 0), 0u);
}

// Many blocks of random bytes: none is taken for MPEG audio.
TEST(EngineInput, RandomDataIsNotTakenForMpegAudio) {
  const QString path = test::NewTempDir("random") + "/noise.mp3";
  std::mt19937 random(1234);
  for (int i = 0; i < 200; ++i) {
    // Eleven set bits turn up by chance at about one byte offset in 2048, so a block of this size
    // holds around four false syncs. A sync alone must not be enough to open a stream.
    QByteArray bytes(8192, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    test::WriteFile(path, bytes);
    const HSTREAM stream = test::OpenStream(path);
    EXPECT_EQ(stream, 0u) << "block " << i;
    BASS_StreamFree(stream);
  }
}

TEST(EngineInput, TruncatedFilesMeasureWhatCanBeDecoded) {
  // A cut file whose Info header still announces the whole length.
  const QString cut_xing = test::NewTempDir("cut") + "/cut_xing.mp3";
  const QByteArray xing = test::ReadFile(Fixture("vbr_xing_60s.mp3"));
  test::WriteFile(cut_xing, xing.left(xing.size() / 3));
  struct Cut {
    QString file;
    const char* whole;
  };
  for (const Cut& c : {Cut{Fixture("truncated.mp3"), "vbr_noxing_60s.mp3"}, Cut{cut_xing, "vbr_xing_60s.mp3"},
                       Cut{Fixture("truncated.ogg"), "tone_5s.ogg"},
                       Cut{Fixture("truncated.wav"), "tone_44k_stereo_16_5s.wav"},
                       Cut{Fixture("truncated.flac"), "tone_5s.flac"}, Cut{Fixture("truncated.opus"), "tone_5s.opus"}}) {
    SCOPED_TRACE(c.file.toStdString());
    const HSTREAM stream = test::OpenStream(c.file);
    const HSTREAM whole = test::OpenStream(Fixture(c.whole));
    ASSERT_NE(stream, 0u);
    const std::uint64_t length = BASS_StreamGetLength(stream);
    EXPECT_GT(length, 0u);
    // A length taken from the header of the cut Xing file would equal the whole one and fail here.
    EXPECT_LT(length, BASS_StreamGetLength(whole));
    EXPECT_EQ(length / test::FrameBytes(stream), static_cast<std::uint64_t>(test::DecodedFrames(c.file)));
    BASS_StreamFree(stream);
    BASS_StreamFree(whole);
  }
}

// Damaged copies of good files: cut anywhere, or with blocks overwritten.
// Nothing may crash, and a copy that opens measures what it decodes.
TEST(EngineInput, DamagedFilesNeverCrash) {
  const QString dir = test::NewTempDir("damaged");
  std::mt19937 random(99);
  int opened = 0;
  for (const char* name : {"cbr128_5s.mp3", "vbr_noxing_60s.mp3", "layer2_5s.mp2", "tone_5s.ogg",
                           "tone_22k_mono_16_3s.wav", "tone_48k_stereo_24_3s.wav", "tone_5s.flac",
                           "tone_48k_24_3s.flac", "tone_5s.opus", "surround_3s.opus"}) {
    const QByteArray original = test::ReadFile(Fixture(name));
    ASSERT_FALSE(original.isEmpty());
    std::vector<QByteArray> copies;  // the cut ones first
    for (const qsizetype cut : {qsizetype{1}, qsizetype{4}, qsizetype{11}, qsizetype{44}, qsizetype{100},
                                qsizetype{417}, qsizetype{3000}, original.size() / 2, original.size() - 1}) {
      copies.push_back(original.left(cut));
    }
    // There are nine cuts, so copies 0 to 8 in a failure trace are cut and 9 to 20 overwritten.
    // Copy 12, for example, is the fourth overwritten one, with a single byte changed.
    const std::size_t cuts = copies.size();  // the ones after them are overwritten
    for (int i = 0; i < 12; ++i) {
      QByteArray copy = original;
      const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(copy.size()));
      const qsizetype span = i < 4 ? 1 : i < 8 ? 64 : 4096;
      // The end is clamped to the file: with 1000 bytes, a start at 990 and a span of 64, only 10
      // bytes change.
      for (qsizetype k = at; k < std::min(copy.size(), at + span); ++k) copy[k] = static_cast<char>(random());
      copies.push_back(copy);
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
      SCOPED_TRACE(std::string(name) + " copy " + std::to_string(i));
      const QString path = dir + "/" + QString::number(i) + "_" + name;
      test::WriteFile(path, copies[i]);
      const HSTREAM stream = test::OpenStream(path);
      // Refusing a damaged copy is a valid result; only the copies that open are counted and
      // measured.
      if (stream == 0) continue;
      ++opened;
      const std::uint32_t frameBytes = test::FrameBytes(stream);
      ASSERT_GT(frameBytes, 0u);
      const std::uint64_t length = BASS_StreamGetLength(stream);
      const std::int64_t decoded = test::DecodedFrames(path);
      // Checked before the cast below, which would turn a negative count into a huge unsigned one.
      ASSERT_GE(decoded, 0);
      EXPECT_EQ(length / frameBytes, static_cast<std::uint64_t>(decoded)) << (i < cuts ? "cut" : "overwritten");
      BASS_StreamFree(stream);
    }
  }
  // Ten files with 21 copies each make 210 tries. The floor fails the test if nearly all were
  // refused and the length check hardly ran.
  EXPECT_GT(opened, 20);  // most damaged copies still open
}

}  // namespace
}  // namespace zefo

namespace zefo {
namespace {

// A stretch of garbage inside an MPEG file is skipped: what follows it plays.
TEST(EngineInput, DamageInsideMpegAudioIsSkipped) {
  const QString dir = test::NewTempDir("mpeg-damage");
  std::mt19937 random(5);
  for (const char* name : {"cbr128_5s.mp3", "vbr_noxing_60s.mp3", "layer2_5s.mp2"}) {
    SCOPED_TRACE(name);
    QByteArray bytes = test::ReadFile(Fixture(name));
    const std::int64_t whole = test::DecodedFrames(Fixture(name));
    // Nothing clamps the end here, so a fixture must have at least 12288 bytes for the block to
    // fit behind its first third.
    for (qsizetype k = bytes.size() / 3; k < bytes.size() / 3 + 8192; ++k) bytes[k] = static_cast<char>(random());
    const QString path = dir + "/" + name;
    test::WriteFile(path, bytes);
    const std::int64_t decoded = test::DecodedFrames(path);
    // A decoder that gave up at the damage would deliver roughly a third of the frames, well below
    // this 80 percent. For 220500 frames the bound is 176400.
    EXPECT_GT(decoded, whole * 8 / 10);
    const HSTREAM stream = test::OpenStream(path);
    ASSERT_NE(stream, 0u);
    // The length reported for the stream has to reach the same bound, not just the decoded count.
    EXPECT_GT(BASS_StreamGetLength(stream) / test::FrameBytes(stream), static_cast<std::uint64_t>(whole * 8 / 10));
    BASS_StreamFree(stream);
  }
}

}  // namespace
}  // namespace zefo
