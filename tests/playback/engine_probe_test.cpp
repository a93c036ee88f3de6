// SPDX-License-Identifier: GPL-3.0-or-later
// ProbeFileSeconds, the labels' measure: the length a stream of the file
// would report, for every fixture the player opens (damaged and cut ones
// too), without creating a stream.

#include "engine/bass.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace zefo {
namespace {

float StreamSeconds(const QByteArray& path) {
  const HSTREAM stream = BASS_StreamCreateFile(false, path.constData(), 0, 0, 0);
  if (stream == 0) return -1.0f;
  const float seconds = BASS_ChannelBytes2Seconds(stream, BASS_StreamGetLength(stream));
  BASS_StreamFree(stream);
  return seconds;
}

TEST(ProbeFileSeconds, IsTheLengthAStreamOfEveryFixtureReports) {
  const QStringList fixtures = QDir(test::FixtureDir()).entryList(QDir::Files);
  ASSERT_GT(fixtures.size(), 20);
  int measured = 0;
  // Twice over in turn, so that what one file leaves behind (a decoder's
  // settings) would show in the next.
  for (int round = 0; round < 2; ++round) {
    for (const QString& name : fixtures) {
      SCOPED_TRACE(name.toStdString());
      const QByteArray path = QFile::encodeName(test::Fixture(name));
      const float probed = ProbeFileSeconds(path.constData());
      EXPECT_EQ(probed, StreamSeconds(path));
      if (probed >= 0) ++measured;
    }
  }
  EXPECT_GT(measured, 40);
}

TEST(ProbeFileSeconds, NothingThatIsNoAudioAndNoStreamMade) {
  const QString dir = test::NewTempDir("probe");
  test::WriteFile(dir + "/text.mp3", "not audio at all");
  EXPECT_LT(ProbeFileSeconds("/no/such/file.mp3"), 0.0f);
  EXPECT_LT(ProbeFileSeconds(QFile::encodeName(dir).constData()), 0.0f);
  EXPECT_LT(ProbeFileSeconds(QFile::encodeName(dir + "/text.mp3").constData()), 0.0f);
  EXPECT_LT(ProbeFileSeconds(""), 0.0f);

  // Handles come from a counter: probes in between take none of them.
  const QByteArray song = QFile::encodeName(test::Fixture("cbr128_5s.mp3"));
  const HSTREAM before = BASS_StreamCreateFile(false, song.constData(), 0, 0, 0);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(ProbeFileSeconds(song.constData()), 5.0f, 0.01f);
  const HSTREAM after = BASS_StreamCreateFile(false, song.constData(), 0, 0, 0);
  ASSERT_NE(before, 0u);
  EXPECT_EQ(after, before + 1);
  BASS_StreamFree(before);
  BASS_StreamFree(after);
}

// The labels measure through the descriptor their tag reader holds.
TEST(ProbeDescriptorSeconds, MeasuresAsByPathAndLeavesTheDescriptorAsItWas) {
  for (const char* name : {"cbr128_5s.mp3", "tone_5s.ogg", "tone_5s.opus", "tone_5s.flac", "truncated.opus"}) {
    SCOPED_TRACE(name);
    const QByteArray path = QFile::encodeName(test::Fixture(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
    EXPECT_EQ(ProbeDescriptorSeconds(fd), ProbeFileSeconds(path.constData()));
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 7);  // still open, not moved
    ::close(fd);
  }
  // Anything but a regular file is no audio.
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  EXPECT_LT(ProbeDescriptorSeconds(pipe[0]), 0.0f);
  ::close(pipe[0]);
  ::close(pipe[1]);
  const int folder = ::open(QFile::encodeName(test::FixtureDir()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_LT(ProbeDescriptorSeconds(folder), 0.0f);
  ::close(folder);
  EXPECT_LT(ProbeDescriptorSeconds(-1), 0.0f);
}

}  // namespace
}  // namespace zefo
