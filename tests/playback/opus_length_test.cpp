// SPDX-License-Identifier: GPL-3.0-or-later
// The length of Ogg Opus files read from their pages: for every shape of
// file either the length the decoder reports or nothing (the decoder then
// measures it); for plain files always the former.

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/opus_length.h"
#include "ogg_page_edits.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

namespace zefo {
namespace {

using test::Pages;
using test::PageCrc;
using test::PutLittle32;
using test::RunTool;
using test::StreamSeconds;

std::optional<std::uint64_t> FromPages(const QString& path) {
  const std::unique_ptr<engine::ByteSource> source =
      engine::ByteSource::OpenFile(QFile::encodeName(path).constData(), 0, 0);
  if (!source) return std::nullopt;
  return engine::OpusLengthFromPages(*source);
}

// The identification header's pre-skip set to `frames`.
QByteArray WithPreSkip(const QByteArray& file, std::uint16_t frames) {
  QList<QByteArray> pages = Pages(file);
  QByteArray& head = pages[0];
  const qsizetype body = 27 + static_cast<unsigned char>(head[26]);
  head[body + 10] = static_cast<char>(frames & 0xFF);
  head[body + 11] = static_cast<char>(frames >> 8);
  PutLittle32(head, 22, PageCrc(head));
  return pages.join();
}

class OpusLengthTest : public test::OggLengthTest {
 protected:
  OpusLengthTest() : OggLengthTest("opuslength") {}
  std::optional<float> SecondsFromPages(const QString& path) override {
    const std::optional<std::uint64_t> frames = FromPages(path);
    if (!frames) return std::nullopt;
    return static_cast<float>(static_cast<double>(*frames) / engine::kOpusRate);
  }

  QString Encoded(const QString& name, const QStringList& soxArgs, const QStringList& opusencArgs,
                  const char* seconds = "2.3") {
    const QString wav = dir_ + "/" + name + ".wav";
    const QString opus = dir_ + "/" + name + ".opus";
    RunTool("sox", QStringList{"-D", "-n", "-b", "16"} + soxArgs + QStringList{wav, "synth", seconds, "sine", "440"});
    RunTool("opusenc", QStringList{"--quiet"} + opusencArgs + QStringList{wav, opus});
    return opus;
  }
};

TEST_F(OpusLengthTest, PlainFilesOfEveryKindAreMeasuredFromTheirPages) {
  const QString comment = "X=" + QString(100 * 1024, 'Q');
  const struct {
    const char* name;
    QStringList sox;
    QStringList opusenc;
    const char* seconds;
  } cases[] = {
      {"mono_8k", {"-r", "8000", "-c", "1"}, {"--bitrate", "12"}, "2.3"},
      {"stereo_44k", {"-r", "44100", "-c", "2"}, {}, "2.3"},
      {"frames_2_5ms", {"-r", "48000", "-c", "2"}, {"--framesize", "2.5"}, "2.3"},
      {"frames_60ms_cbr", {"-r", "48000", "-c", "2"}, {"--framesize", "60", "--hard-cbr"}, "2.3"},
      {"six_channels", {"-r", "48000", "-c", "6"}, {}, "2.3"},
      // One audio page that also ends the stream: its end is trimmed.
      {"one_page", {"-r", "48000", "-c", "1"}, {}, "0.05"},
      // A comment header over several pages.
      {"big_comments", {"-r", "48000", "-c", "2"}, {"--comment", comment, "--comment", comment, "--comment", comment},
       "2.3"},
  };
  for (const auto& c : cases) ExpectLength(Encoded(c.name, c.sox, c.opusenc, c.seconds), true);
  for (const char* fixture :
       {"tone_5s.opus", "tone_60s.opus", "mono_22k_3s.opus", "surround_3s.opus", "silence_then_tone_12s.opus"})
    ExpectLength(test::Fixture(fixture), true);
}

TEST_F(OpusLengthTest, AStreamThatBeginsPastItsFirstSampleCountsFromThere) {
  const QString path = Write("late_start.opus", test::WithoutEarlyAudio(test::ReadFile(test::Fixture("tone_60s.opus"))));
  ExpectLength(path, true);
  EXPECT_LT(StreamSeconds(path), 59.0f);
}

TEST_F(OpusLengthTest, OtherShapesAreLeftToTheDecoderOrMeasuredAlike) {
  // Links that share a serial number are one for opusfile too; any file
  // whose last page does not end it, or that is damaged near either end,
  // is left to the decoder.
  const QMap<QString, bool> fromPages{
      {"chained", false},          {"chained_same_serial", true}, {"id3v1_after", false},
      {"garbage_after", false},    {"cut_in_last_page", false},   {"damaged_first_audio", false},
      {"damaged_last", false},     {"stuck_capture", false},      {"out_of_sequence", false},
      {"wrapped_granule", false},
  };
  const QByteArray tone = test::ReadFile(test::Fixture("tone_5s.opus"));
  for (const test::OggShape& shape : test::ReshapedOggFiles(tone, test::ReadFile(test::Fixture("mono_22k_3s.opus")))) {
    ASSERT_TRUE(fromPages.contains(shape.name)) << shape.name.toStdString();
    ExpectLength(Write(shape.name + ".opus", shape.bytes), fromPages[shape.name]);
  }
  // A pre-skip longer than the stream, over pages of 100 ms: opusfile
  // measures it by decoding.
  const QString shortTone = Encoded("short", {"-r", "48000", "-c", "1"}, {"--max-delay", "100"}, "1");
  ExpectLength(Write("pre_skip_too_long.opus", WithPreSkip(test::ReadFile(shortTone), 60000)), false);

  // On a stream of one page, end-trimmed: opusfile refuses it, and so do the pages.
  const QString onePage = Write("one_page_pre_skip_too_long.opus",
                                WithPreSkip(test::ReadFile(Encoded("one_page", {"-r", "48000", "-c", "1"}, {}, "0.05")), 60000));
  EXPECT_LT(StreamSeconds(onePage), 0.0f);
  EXPECT_FALSE(FromPages(onePage));

  EXPECT_FALSE(FromPages(test::Fixture("tone_5s.ogg")));
  EXPECT_FALSE(FromPages(test::Fixture("cbr128_5s.mp3")));
  EXPECT_FALSE(FromPages(Write("empty.opus", {})));
}

}  // namespace
}  // namespace zefo
