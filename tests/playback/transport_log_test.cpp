// SPDX-License-Identifier: GPL-3.0-or-later
// A file that does not play shows nothing, as designed, and says why in one
// line of the log.

#include "recorded_log.h"
#include "test_env.h"
#include "transport_harness.h"

#include <QFile>

namespace zefo::test {
namespace {

using TransportLog = TransportTest;

// Plays three files that must fail, each for a different reason, and compares the whole log with
// the one line expected: category, path and reason. A file that plays must then leave the log
// empty, and no message box may appear for the failures.
TEST_F(TransportLog, AFileThatDoesNotPlayIsLoggedWithTheReason) {
  const QString dir = NewTempDir("log");
  // The file exists and can be read, so the failure has to come from decoding and not from
  // opening.
  WriteFile(dir + "/noise.mp3", QByteArray(4096, 'x'));
  const struct {
    QByteArray path;
    QString reason;
  } cases[] = {
      {QFile::encodeName(dir + "/missing.mp3"), "No such file or directory"},
      {QFile::encodeName(dir + "/noise.mp3"), "not an audio stream that can be decoded"},
      {QFile::encodeName(Fixture("tone_44k_mono_8_3s.wav")), "8-bit samples are not played"},
  };
  for (const auto& c : cases) {
    // One recorder for each case, so that its line is compared without those of the cases before.
    RecordedLog log;
    transport_.PlayFile(c.path);
    EXPECT_FALSE(transport_.IsPlaying());
    EXPECT_EQ(RecordedLog::Lines(),
              QStringList{"zefo.playback: cannot play " + QFile::decodeName(c.path) + ": " + c.reason});
  }
  EXPECT_TRUE(boxes_.isEmpty()) << "the user interface stays quiet";

  RecordedLog log;
  transport_.PlayFile(QFile::encodeName(Fixture("cbr128_5s.mp3")));
  EXPECT_TRUE(transport_.IsPlaying());
  EXPECT_TRUE(RecordedLog::Lines().isEmpty());
}

}  // namespace
}  // namespace zefo::test
