// SPDX-License-Identifier: GPL-3.0-or-later
// The length of Ogg Vorbis files read from their pages: for every shape of
// file either the length the decoder reports or nothing (the decoder then
// measures it); for plain files always the former.

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/vorbis_length.h"
#include "ogg_page_edits.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

namespace zefo {
namespace {

using test::Pages;
using test::PutLittle32;
using test::Renumbered;
using test::RunTool;
using test::StreamSeconds;

std::optional<engine::VorbisLength> FromPages(const QString& path) {
  const std::unique_ptr<engine::ByteSource> source =
      engine::ByteSource::OpenFile(QFile::encodeName(path).constData(), 0, 0);
  if (!source) return std::nullopt;
  return engine::VorbisLengthFromPages(*source);
}

class VorbisLengthTest : public test::OggLengthTest {
 protected:
  VorbisLengthTest() : OggLengthTest("vorbislength") {}
  std::optional<float> SecondsFromPages(const QString& path) override {
    const std::optional<engine::VorbisLength> length = FromPages(path);
    if (!length) return std::nullopt;
    return static_cast<float>(static_cast<double>(length->frames) / length->rate);
  }

  QString Encoded(const QString& name, const QStringList& soxArgs, const QStringList& oggencArgs) {
    const QString wav = dir_ + "/" + name + ".wav";
    const QString ogg = dir_ + "/" + name + ".ogg";
    RunTool("sox", QStringList{"-D", "-n", "-b", "16"} + soxArgs + QStringList{wav, "synth", "2.3", "sine", "440"});
    RunTool("oggenc", QStringList{"-Q"} + oggencArgs + QStringList{"-o", ogg, wav});
    return ogg;
  }
};

TEST_F(VorbisLengthTest, PlainFilesOfEveryKindAreMeasuredFromTheirPages) {
  const struct {
    const char* name;
    QStringList sox;
    QStringList oggenc;
  } cases[] = {
      {"q-1_mono_8k", {"-r", "8000", "-c", "1"}, {"-q", "-1"}},
      {"q3_stereo_44k", {"-r", "44100", "-c", "2"}, {"-q", "3"}},
      {"q10_stereo_48k", {"-r", "48000", "-c", "2"}, {"-q", "10"}},
      {"q5_stereo_96k", {"-r", "96000", "-c", "2"}, {"-q", "5"}},
      {"q4_six_channels", {"-r", "48000", "-c", "6"}, {"-q", "4"}},
      {"managed_bitrate", {"-r", "22050", "-c", "2"}, {"--managed", "-b", "64"}},
  };
  for (const auto& c : cases) ExpectLength(Encoded(c.name, c.sox, c.oggenc), true);
  for (const char* fixture : {"tone_5s.ogg", "mono_22k_3s.ogg", "tone_60s.ogg"}) ExpectLength(test::Fixture(fixture), true);
}

TEST_F(VorbisLengthTest, AStreamThatBeginsPastItsFirstSampleCountsFromThere) {
  const QString path = Write("late_start.ogg", test::WithoutEarlyAudio(test::ReadFile(test::Fixture("tone_60s.ogg"))));
  ExpectLength(path, true);
  EXPECT_LT(StreamSeconds(path), 59.0f);
}

TEST_F(VorbisLengthTest, OtherShapesAreLeftToTheDecoderOrMeasuredAlike) {
  const QByteArray tone = test::ReadFile(test::Fixture("tone_5s.ogg"));
  const QList<QByteArray> pages = Pages(tone);
  ASSERT_GT(pages.size(), 4);
  // vorbisfile takes links that share a serial number for one, passes over
  // bytes after the last page and over a damaged one, and stops its search
  // for the last page at a capture pattern whose page runs past the end
  // (the page before it dates the end); a damaged first audio page, pages
  // out of sequence and a position past the signed range leave it to the
  // decoder.
  const QMap<QString, bool> fromPages{
      {"chained", false},          {"chained_same_serial", true}, {"id3v1_after", true},
      {"garbage_after", true},     {"cut_in_last_page", true},    {"damaged_first_audio", false},
      {"damaged_last", true},      {"stuck_capture", true},       {"out_of_sequence", false},
      {"wrapped_granule", false},
  };
  for (const test::OggShape& shape : test::ReshapedOggFiles(tone, test::ReadFile(test::Fixture("mono_22k_3s.ogg")))) {
    ASSERT_TRUE(fromPages.contains(shape.name)) << shape.name.toStdString();
    ExpectLength(Write(shape.name + ".ogg", shape.bytes), fromPages[shape.name]);
  }
  EXPECT_LT(StreamSeconds(dir_ + "/stuck_capture.ogg"), StreamSeconds(test::Fixture("tone_5s.ogg")));

  // A damaged setup header.
  QByteArray setup = tone;
  setup[pages[0].size() + pages[1].size() - 50] ^= 0x01;
  ExpectLength(Write("damaged_setup.ogg", setup), false);

  // Not Vorbis at all.
  EXPECT_FALSE(FromPages(test::Fixture("tone_5s.opus")));
  EXPECT_FALSE(FromPages(test::Fixture("cbr128_5s.mp3")));
  EXPECT_FALSE(FromPages(Write("empty.ogg", {})));
}

TEST_F(VorbisLengthTest, CommentHeadersSpanningPagesAndBrokenOnesAreAsTheDecoderSeesThem) {
  const QString big = dir_ + "/big_comment.ogg";
  ASSERT_TRUE(QFile::copy(test::Fixture("tone_5s.ogg"), big));
  QFile::setPermissions(big, QFile::ReadOwner | QFile::WriteOwner);
  test::WriteFile(dir_ + "/comments.txt", "METADATA_BLOCK_PICTURE=" + QByteArray(300 * 1024, 'Q') + "\nTITLE=x\n");
  RunTool("vorbiscomment", {"-w", "-c", dir_ + "/comments.txt", big});
  ExpectLength(big, true);

  // A comment header whose field runs past its end: the decoder refuses
  // the file, and so do the pages.
  const QList<QByteArray> pages = Pages(test::ReadFile(test::Fixture("tone_5s.ogg")));
  QList<QByteArray> broken = pages;
  const qsizetype vendorLength = 27 + static_cast<unsigned char>(broken[1][26]) + 7;
  PutLittle32(broken[1], vendorLength, 0x00FFFFFF);
  const QString path = Write("broken_comment.ogg", Renumbered(broken));
  EXPECT_LT(StreamSeconds(path), 0.0f);
  ExpectLength(path, false);
}

}  // namespace
}  // namespace zefo
