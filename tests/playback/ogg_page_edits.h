// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ogg files taken apart into pages and put together again, with the
// checksums made right, and the fixture of the tests of lengths read from
// the pages.

#include "test_env.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zefo::test {

// Runs an encoder or tagger; a failure fails the test.
void RunTool(const QString& program, const QStringList& args);

// The length of the file as a stream of the engine gives it, or -1.
float StreamSeconds(const QString& path);

// Ogg's page checksum, bit by bit.
std::uint32_t PageCrc(QByteArray page);
void PutLittle32(QByteArray& bytes, qsizetype at, std::uint32_t value);

QList<QByteArray> Pages(const QByteArray& file);
// The pages with the serial number `serial` instead of their own.
QByteArray WithSerial(const QByteArray& file, std::uint32_t serial);
// The pages numbered from 0 in their order.
QByteArray Renumbered(QList<QByteArray> pages);

// `file` with the audio pages of its first seconds cut away: its first
// kept page is dated far past what its packets last.
QByteArray WithoutEarlyAudio(const QByteArray& file);

struct OggShape {
  QString name;
  QByteArray bytes;
};
// `file` (two header pages and at least three audio pages) in the shapes a
// player meets: chained to `other` under another serial number and under
// the same, with bytes after it, cut or damaged near either end, with a
// capture pattern before the last page whose page would run past the end,
// with pages out of sequence, with a first audio page dated past the signed
// range.
QList<OggShape> ReshapedOggFiles(const QByteArray& file, const QByteArray& other);

// Lengths read from the pages against the decoder's.
class OggLengthTest : public ::testing::Test {
 protected:
  explicit OggLengthTest(const QString& hint) : dir_(NewTempDir(hint)) {}

  // The file's length from its pages, in seconds, or nothing.
  virtual std::optional<float> SecondsFromPages(const QString& path) = 0;

  QString Write(const QString& name, const QByteArray& bytes);
  // The length the decoder reports, from the pages exactly when `fromPages`;
  // the labels' probe gives the same.
  void ExpectLength(const QString& path, bool fromPages);

  const QString dir_;
};

}  // namespace zefo::test
