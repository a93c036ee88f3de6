// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private X display, meeting what used to hang it: a
// FIFO named like audio on the command line and in a handed-over playlist,
// and SIGTERM while the exit's message box is up.

#include "player_x_session.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <sys/stat.h>

namespace zefo {
namespace {

const QString kPlayer = QStringLiteral("\"Zefo\"");

// A second start handing `path` over; its standard error, "" when answered.
QByteArray HandOver(const QString& path) {
  QProcess second;
  second.start(QStringLiteral(ZEFO_BINARY_DIR "/src/app/zefo"), {path});
  if (!second.waitForFinished(test::XSession::kBoundMs)) {
    second.kill();
    second.waitForFinished();
    return "the second start hangs";
  }
  if (second.exitCode() != 0) return "exit code " + QByteArray::number(second.exitCode());
  return second.readAllStandardError();
}

class PlayerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.StartPrivateDisplay(1024) && !x_.UseDisplayOfTheRun()) GTEST_SKIP() << "no X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
  }
  // The player window once the splash has waited.
  QString PlayerWindow() {
    QStringList player;
    test::XSession::Poll([&] { return !(player = x_.Visible(kPlayer)).isEmpty(); });
    return player.isEmpty() ? QString() : player.front();
  }

  test::XSession x_;
};

TEST_F(PlayerFaults, AFifoNamedLikeAudioNeverBlocksThePlayer) {
  const QString dir = test::NewTempDir("fifo");
  const QString fifo = dir + "/x.mp3";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString tone = dir + "/tone.wav";
  ASSERT_TRUE(QFile::copy(test::Fixture("tone_22k_mono_16_3s.wav"), tone));
  const QString list = dir + "/list.plf";
  test::WriteFile(list, QFile::encodeName(fifo) + "\r\n" + QFile::encodeName(tone) + "\r\n");

  ASSERT_TRUE(x_.StartZefo({fifo}));
  const QString window = PlayerWindow();
  ASSERT_FALSE(window.isEmpty()) << "the player window did not come";
  EXPECT_EQ(HandOver(list), "") << "the playlist with the FIFO";
  EXPECT_EQ(HandOver(tone), "") << "a hand-off after it";
  ASSERT_TRUE(x_.PressF12Until(window));
  EXPECT_EQ(x_.Zefo().exitCode(), 0);
  EXPECT_EQ(test::ReadFile(QDir::homePath() + "/Zefo/default.plf"), QFile::encodeName(tone) + "\r\n");
}

TEST_F(PlayerFaults, SigtermWhileTheExitBoxIsUpEndsTheProgramWithEverythingWritten) {
  const QString personal = QDir::homePath() + "/Zefo";
  ASSERT_TRUE(QDir().mkpath(personal));
  test::WriteFile(personal + "/default.plf", "/old/one.mp3\r\n");
  // A path a playlist file cannot hold: saving it at exit brings up a box.
  ASSERT_TRUE(x_.StartZefo({"/music/a\nb.mp3"}));
  const QString window = PlayerWindow();
  ASSERT_FALSE(window.isEmpty()) << "the player window did not come";

  x_.Xdotool({"windowfocus", "--sync", window});
  x_.Xdotool({"key", "F12"});
  ASSERT_TRUE(test::XSession::Poll([&] { return !x_.Visible(QStringLiteral("Zefo")).isEmpty(); }))
      << "no box at exit";
  ::kill(static_cast<pid_t>(x_.Zefo().processId()), SIGTERM);
  ASSERT_TRUE(x_.Zefo().waitForFinished(test::XSession::kBoundMs)) << "SIGTERM did not end the program";
  EXPECT_EQ(x_.Zefo().exitStatus(), QProcess::NormalExit);

  EXPECT_EQ(test::ReadFile(personal + "/default.plf"), "");
  for (const QString& name : {val::SW, val::L, val::T, val::H, val::W, val::R, val::M, val::V, val::BUF, val::PL,
                              val::AIPV, val::AIP})
    EXPECT_FALSE(ReadRegStr(RegKey, name).isEmpty()) << name.toStdString() << " was not written";
}

}  // namespace
}  // namespace zefo
