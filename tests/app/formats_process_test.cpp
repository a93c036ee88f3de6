// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC and Opus files in the real program: given on the command line they
// play one after the other, measured to their exact lengths, and seek, as
// the desktop's media controls see it on a session bus of the test's own.

#include "handoff/instance_paths.h"
#include "private_bus.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

namespace zefo::test {
namespace {

TEST(FormatsProcess, FlacAndOpusFromTheCommandLinePlayOneAfterTheOther) {
  for (const char* tool : {"dbus-daemon", "playerctl"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  }
  PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  const UserFolders user = UserFolders::Make(QStringLiteral("formats"));
  const QString music = NewTempDir(QStringLiteral("music"));
  // 3 s of FLAC at 22050 Hz, then 5 s of Opus at 48 kHz.
  ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("mono_22k_3s.flac")), music + "/first.flac"));
  ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("tone_5s.opus")), music + "/second.opus"));

  auto zefo = StartZefo(bus.With(user.Environment()), {music + "/first.flac", music + "/second.opus"});
  ASSERT_TRUE(WaitForFirstInstance(*zefo, InstancePaths::In(user.ZefoRuntime()).lock));
  auto playerctl = [&](const QStringList& args) { return bus.Run("playerctl", args).out.trimmed(); };
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"--list-all"}).split('\n').contains("zefo"); }));
  // The first file plays once the splash's wait is over.
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"metadata", "xesam:title"}) == "first"; }));
  EXPECT_EQ(playerctl({"status"}), "Playing");
  EXPECT_EQ(playerctl({"metadata", "mpris:length"}), "3000000");

  // At its end the next entry plays: the Opus file, 240000 frames at 48 kHz.
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"metadata", "xesam:title"}) == "second"; }));
  EXPECT_EQ(playerctl({"status"}), "Playing");
  EXPECT_EQ(playerctl({"metadata", "mpris:length"}), "5000000");
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"position"}).toDouble() > 0.5; }));
  bus.Run("playerctl", {"position", "3"});
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"position"}).toDouble() >= 3.0; }));
  EXPECT_LT(playerctl({"position"}).toDouble(), 4.5);

  EXPECT_EQ(Terminate(*zefo), 0);
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join('\n').toStdString();
}

}  // namespace
}  // namespace zefo::test
