// SPDX-License-Identifier: GPL-3.0-or-later
// The length of Ogg Vorbis files read from their pages: for every shape of
// file either the length the decoder reports or nothing (the decoder then
// measures it); for plain files always the former.

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/vorbis_length.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace zefo {
namespace {

void RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  ASSERT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

float StreamSeconds(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const HSTREAM stream = BASS_StreamCreateFile(false, name.constData(), 0, 0, 0);
  if (stream == 0) return -1.0f;
  const float seconds = BASS_ChannelBytes2Seconds(stream, BASS_StreamGetLength(stream));
  BASS_StreamFree(stream);
  return seconds;
}

std::optional<engine::VorbisLength> FromPages(const QString& path) {
  const std::unique_ptr<engine::ByteSource> source =
      engine::ByteSource::OpenFile(QFile::encodeName(path).constData(), 0, 0);
  if (!source) return std::nullopt;
  return engine::VorbisLengthFromPages(*source);
}

// Ogg's page checksum, bit by bit.
std::uint32_t PageCrc(QByteArray page) {
  page.replace(22, 4, QByteArray(4, '\0'));
  std::uint32_t crc = 0;
  for (const char c : page) {
    crc ^= std::uint32_t{static_cast<unsigned char>(c)} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

void PutLittle32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

QList<QByteArray> Pages(const QByteArray& file) {
  QList<QByteArray> pages;
  for (qsizetype at = 0; at + 27 <= file.size();) {
    const int segments = static_cast<unsigned char>(file[at + 26]);
    qsizetype size = 27 + segments;
    for (int i = 0; i < segments; ++i) size += static_cast<unsigned char>(file[at + 27 + i]);
    pages.append(file.mid(at, size));
    at += size;
  }
  return pages;
}

// The pages with the serial number `serial` instead of their own.
QByteArray WithSerial(const QByteArray& file, std::uint32_t serial) {
  QByteArray out;
  for (QByteArray page : Pages(file)) {
    PutLittle32(page, 14, serial);
    PutLittle32(page, 22, PageCrc(page));
    out += page;
  }
  return out;
}

QByteArray Renumbered(QList<QByteArray> pages) {
  QByteArray file;
  for (qsizetype i = 0; i < pages.size(); ++i) {
    PutLittle32(pages[i], 18, static_cast<std::uint32_t>(i));
    PutLittle32(pages[i], 22, PageCrc(pages[i]));
    file += pages[i];
  }
  return file;
}

class VorbisLengthTest : public ::testing::Test {
 protected:
  QString Encoded(const QString& name, const QStringList& soxArgs, const QStringList& oggencArgs) {
    const QString wav = dir_ + "/" + name + ".wav";
    const QString ogg = dir_ + "/" + name + ".ogg";
    RunTool("sox", QStringList{"-D", "-n", "-b", "16"} + soxArgs + QStringList{wav, "synth", "2.3", "sine", "440"});
    RunTool("oggenc", QStringList{"-Q"} + oggencArgs + QStringList{"-o", ogg, wav});
    return ogg;
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_ + "/" + name;
    test::WriteFile(path, bytes);
    return path;
  }
  // The same length as the decoder's, from the pages when `fromPages`.
  void ExpectLength(const QString& path, bool fromPages) {
    SCOPED_TRACE(path.toStdString());
    const float stream = StreamSeconds(path);
    EXPECT_EQ(ProbeFileSeconds(QFile::encodeName(path).constData()), stream);
    const std::optional<engine::VorbisLength> pages = FromPages(path);
    EXPECT_EQ(pages.has_value(), fromPages);
    if (pages) {
      EXPECT_EQ(static_cast<float>(static_cast<double>(pages->frames) / pages->rate), stream);
    }
  }

  const QString dir_ = test::NewTempDir("vorbislength");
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
  // Audio pages cut away after the headers: the first kept page's granule
  // position lies far past what its packets decode to.
  const QList<QByteArray> pages = Pages(test::ReadFile(test::Fixture("tone_60s.ogg")));
  ASSERT_GT(pages.size(), 20);
  qsizetype keep = 8;
  while (keep < pages.size() && (pages[keep][5] & 0x01) != 0) ++keep;
  QList<QByteArray> cut = pages.mid(0, 2) + pages.mid(keep);
  const QString path = Write("late_start.ogg", Renumbered(cut));
  ExpectLength(path, true);
  EXPECT_LT(StreamSeconds(path), 59.0f);
}

TEST_F(VorbisLengthTest, OtherShapesAreLeftToTheDecoderOrMeasuredAlike) {
  const QByteArray tone = test::ReadFile(test::Fixture("tone_5s.ogg"));
  const QByteArray other = test::ReadFile(test::Fixture("mono_22k_3s.ogg"));
  const QList<QByteArray> pages = Pages(tone);
  ASSERT_GT(pages.size(), 3);

  ExpectLength(Write("chained.ogg", WithSerial(tone, 1) + WithSerial(other, 2)), false);
  // Chained links that share a serial number count as one, for vorbisfile too.
  ExpectLength(Write("chained_same_serial.ogg", WithSerial(tone, 1) + WithSerial(other, 1)), true);
  ExpectLength(Write("id3v1_after.ogg", tone + QByteArray("TAG") + QByteArray(125, 'x')), true);
  ExpectLength(Write("garbage_after.ogg", tone + QByteArray(20000, '\x11')), true);
  // Cut inside the last page: the one before it dates the end.
  ExpectLength(Write("cut.ogg", tone.left(tone.size() - pages.back().size() / 2)), true);

  // A damaged byte in the first audio page: vorbisfile passes over the
  // page, the pages say nothing.
  QByteArray firstAudio = tone;
  const qsizetype audioAt = pages[0].size() + pages[1].size();
  firstAudio[audioAt + 100] = static_cast<char>(firstAudio[audioAt + 100] ^ 0x40);
  ExpectLength(Write("damaged_first_audio.ogg", firstAudio), false);
  // In the setup header.
  QByteArray setup = tone;
  setup[pages[0].size() + pages[1].size() - 50] ^= 0x01;
  ExpectLength(Write("damaged_setup.ogg", setup), false);
  // In the last page: the page before it dates the end.
  QByteArray last = tone;
  last[tone.size() - 10] ^= 0x01;
  ExpectLength(Write("damaged_last.ogg", last), true);
  // A capture pattern before the last page whose page would run past the
  // end: vorbisfile's search from the end stops there, so the page before
  // it dates the end.
  QByteArray stuck = pages.mid(0, pages.size() - 1).join();
  stuck += QByteArray("OggS\0\0", 6) + QByteArray(20, '\0') + char(255);
  stuck += pages.back();
  ExpectLength(Write("stuck_capture.ogg", stuck), true);
  EXPECT_LT(StreamSeconds(dir_ + "/stuck_capture.ogg"), StreamSeconds(test::Fixture("tone_5s.ogg")));
  // Pages out of sequence after the headers.
  QList<QByteArray> swapped = pages;
  swapped.swapItemsAt(2, 3);
  ExpectLength(Write("out_of_sequence.ogg", swapped.join()), false);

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
