// SPDX-License-Identifier: GPL-3.0-or-later
#include "ogg_page_edits.h"

#include "engine/bass.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace zefo::test {

// Takes Ogg files apart into pages, patches header fields and joins the pages into unusual files,
// whose lengths OggLengthTest then compares. Pages does the splitting for the other edits. The
// checksum at offset 22 covers the rest of the page, so it has to be written after any other
// field; edits that skip this step produce damaged pages.
void RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  // Also fails when the program cannot be started. The assertion leaves only this function, so the
  // calling test runs on.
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

std::uint32_t PageCrc(QByteArray page) {
  // The checksum is taken with its own four bytes as zero. `page` is a copy, so the caller's page
  // keeps its value.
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
  // Byte 26 counts the size bytes that follow the 27-byte header, and their sum is the body: two
  // of them, 255 and 10, give 27 + 2 + 265 = 294. The capture pattern is not searched for, so the
  // input must consist of whole pages.
  for (qsizetype at = 0; at + 27 <= file.size();) {
    const int segments = static_cast<unsigned char>(file[at + 26]);
    qsizetype size = 27 + segments;
    for (int i = 0; i < segments; ++i) size += static_cast<unsigned char>(file[at + 27 + i]);
    pages.append(file.mid(at, size));
    at += size;
  }
  return pages;
}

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

QByteArray WithoutEarlyAudio(const QByteArray& file) {
  const QList<QByteArray> pages = Pages(file);
  // Pages 0 and 1 are the headers and 2 to 7 are dropped. Flag 0x01 marks a page that continues a
  // packet, so such pages go too: the packet's beginning would be missing.
  qsizetype keep = 8;
  while (keep < pages.size() && (pages[keep][5] & 0x01) != 0) ++keep;
  return Renumbered(pages.mid(0, 2) + pages.mid(keep));
}

QList<OggShape> ReshapedOggFiles(const QByteArray& file, const QByteArray& other) {
  const QList<QByteArray> pages = Pages(file);
  const qsizetype audioAt = pages[0].size() + pages[1].size();
  QList<OggShape> shapes{
      {"chained", WithSerial(file, 1) + WithSerial(other, 2)},
      {"chained_same_serial", WithSerial(file, 1) + WithSerial(other, 1)},
      {"id3v1_after", file + QByteArray("TAG") + QByteArray(125, 'x')},
      {"garbage_after", file + QByteArray(20000, '\x11')},
      {"cut_in_last_page", file.left(file.size() - pages.back().size() / 2)},
      {"damaged_first_audio", file},
      {"damaged_last", file},
      {"stuck_capture", pages.mid(0, pages.size() - 1).join() + QByteArray("OggS\0\0", 6) + QByteArray(20, '\0') +
                            char(255) + pages.back()},
  };
  // Indexes 5 and 6 are the two damaged entries of the list above, so its order matters. The
  // flipped bits leave the old checksum in place, which no longer fits.
  shapes[5].bytes[audioAt + 100] = static_cast<char>(shapes[5].bytes[audioAt + 100] ^ 0x40);
  shapes[6].bytes[file.size() - 10] = static_cast<char>(shapes[6].bytes[file.size() - 10] ^ 0x01);
  QList<QByteArray> swapped = pages;
  swapped.swapItemsAt(2, 3);
  shapes.append({"out_of_sequence", swapped.join()});
  // A subtraction from this position overflows.
  QList<QByteArray> wrapped = pages;
  // Little-endian 0x8000000000000190, the lowest signed 64-bit value plus 400: taking away more
  // than 400 overflows.
  const unsigned char granule[8] = {0x90, 0x01, 0, 0, 0, 0, 0, 0x80};
  for (int i = 0; i < 8; ++i) wrapped[2][6 + i] = static_cast<char>(granule[i]);
  PutLittle32(wrapped[2], 22, PageCrc(wrapped[2]));
  shapes.append({"wrapped_granule", wrapped.join()});
  return shapes;
}

QString OggLengthTest::Write(const QString& name, const QByteArray& bytes) {
  const QString path = dir_ + "/" + name;
  WriteFile(path, bytes);
  return path;
}

void OggLengthTest::ExpectLength(const QString& path, bool fromPages) {
  SCOPED_TRACE(path.toStdString());
  const float stream = StreamSeconds(path);
  // Exact comparison: the probe must give the very same float as the stream.
  EXPECT_EQ(ProbeFileSeconds(QFile::encodeName(path).constData()), stream);
  const std::optional<float> pages = SecondsFromPages(path);
  EXPECT_EQ(pages.has_value(), fromPages);
  if (pages) {
    EXPECT_EQ(*pages, stream);
  }
}

}  // namespace zefo::test
