// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private Xvfb display of its own (else the display of
// the test run): the first start writes the defaults, the player window
// appears once the splash has waited, F12 ends the program, and its settings
// and the saved playlist are on disk afterwards. On a shared display another
// test's player carries the same title and takes the focus and the keys.

#include "player_x_session.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

namespace zefo {
namespace {

const QString kSplash = QStringLiteral("Всплывающая заставка ZEFO7099XXX lite");
const QString kPlayer = QStringLiteral("\"Zefo\"");

TEST(PlayerProcess, FirstStartShowsTheWindowAfterTheSplashAndF12SavesOnExit) {
  test::XSession x;
  if (!x.StartPrivateDisplay(1280) && !x.UseDisplayOfTheRun()) GTEST_SKIP() << "no X display";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
  ASSERT_FALSE(RegKeyExists(RegKey));

  // A playlist saved by an earlier run, with LF line ends: the exit rewrites it.
  const QString personal = QDir::homePath() + "/Zefo";
  ASSERT_TRUE(QDir().mkpath(personal));
  test::WriteFile(personal + "/default.plf", "/music/a.mp3\n/music/b.ogg\n");

  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(x.StartZefo());
  ASSERT_TRUE(test::XSession::Poll([&] { return !x.Visible(kSplash).isEmpty(); })) << "no splash";
  // The defaults of a first start are written before any window exists.
  EXPECT_EQ(ReadRegStr(RegKey, val::W), "320");
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
  EXPECT_TRUE(x.Visible(kPlayer).isEmpty()) << "the player window came before the splash";

  QStringList player;
  ASSERT_TRUE(test::XSession::Poll([&] { return !(player = x.Visible(kPlayer)).isEmpty(); })) << "no player window";
  EXPECT_GE(clock.elapsed(), 5000) << "the player window came before the splash's wait was over";

  ASSERT_TRUE(x.PressF12Until(player.front())) << "F12 did not end the program";
  EXPECT_EQ(x.Zefo().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(x.Zefo().exitCode(), 0);

  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
  EXPECT_EQ(ReadRegStr(RegKey, val::L), "100");
  EXPECT_EQ(ReadRegStr(RegKey, val::H), "238");
  EXPECT_EQ(ReadRegStr(RegKey, val::R), "0");
  EXPECT_EQ(ReadRegStr(RegKey, val::M), "0");
  EXPECT_EQ(ReadRegStr(RegKey, val::V), "20");
  EXPECT_EQ(ReadRegStr(RegKey, val::BUF), "4");
  EXPECT_EQ(ReadRegStr(RegKey, val::PL), "1");
  EXPECT_EQ(test::ReadFile(personal + "/default.plf"), QByteArray("/music/a.mp3\r\n/music/b.ogg\r\n"));
}

}  // namespace
}  // namespace zefo
