// SPDX-License-Identifier: GPL-3.0-or-later
// The real program and the desktop's media controls: on a session bus of the
// test's own, playerctl finds Zefo by name and drives it, dbus-monitor sees
// its signals, and Quit ends it as the Exit command does. Without a session
// bus it runs as before and says nothing about it.

#include "handoff/instance_paths.h"
#include "private_bus.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

namespace zefo::test {
namespace {

bool HaveTools() { return test::HaveExecutables({"dbus-daemon", "dbus-send", "dbus-monitor", "playerctl"}); }

TEST(MprisProcess, PlayerctlFindsAndDrivesTheRunningPlayer) {
  if (!HaveTools()) GTEST_SKIP() << "no dbus-daemon, dbus-send, dbus-monitor or playerctl";
  PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  const UserFolders user = UserFolders::Make(QStringLiteral("mpris"));
  const QString song = Fixture(QStringLiteral("tone_44k_stereo_16_60s.wav"));

  QProcess monitor;
  monitor.setProcessEnvironment(bus.With(QProcessEnvironment::systemEnvironment()));
  monitor.start(QStringLiteral("dbus-monitor"), {"--session", "type='signal',path='/org/mpris/MediaPlayer2'"});
  ASSERT_TRUE(monitor.waitForStarted(10000));
  QString seen;
  // Reading empties the pipe, so each piece is appended to what came before; a later search covers
  // the whole output since the monitor started.
  auto monitored = [&] { return seen += QString::fromUtf8(monitor.readAllStandardOutput()); };
  // The monitor has to be on the bus before Zefo starts, or early signals would be missed.
  ASSERT_TRUE(WaitUntil([&] { return monitored().contains("NameAcquired"); }));

  auto zefo = StartZefo(bus.With(user.Environment()), {song});
  ASSERT_TRUE(WaitForFirstInstance(*zefo, InstancePaths::In(user.ZefoRuntime()).lock));
  auto playerctl = [&](const QStringList& args) { return bus.Run("playerctl", args).out.trimmed(); };
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"--list-all"}).split('\n').contains("zefo"); }));
  // The file of the command line plays once the splash's wait is over.
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"status"}) == "Playing"; }));
  EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "tone_44k_stereo_16_60s");
  // MPRIS gives lengths in microseconds: 60 s is 60000000.
  EXPECT_EQ(playerctl({"metadata", "mpris:length"}), "60000000");

  bus.Run("playerctl", {"pause"});
  // Paused first, so the position read after the seek stays near 40 s instead of running on past
  // the tolerance.
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"status"}) == "Paused"; }));
  bus.Run("playerctl", {"position", "40"});
  ASSERT_TRUE(WaitUntil([&] { return monitored().contains("member=Seeked"); }));
  EXPECT_NEAR(playerctl({"position"}).toDouble(), 40.0, 0.5);
  bus.Run("playerctl", {"play"});
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"status"}) == "Playing"; }));
  bus.Run("playerctl", {"volume", "0.25"});
  // playerctl prints the volume with six decimals, and the comparison is on text.
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"volume"}) == "0.250000"; }));
  bus.Run("playerctl", {"stop"});
  ASSERT_TRUE(WaitUntil([&] { return playerctl({"status"}) == "Stopped"; }));
  ASSERT_TRUE(WaitUntil([&] { return monitored().contains("\"Stopped\""); }));
  EXPECT_TRUE(monitored().contains("member=PropertiesChanged"));
  // The volume was changed before the stop, so its signal is expected in the output already
  // collected, without another wait.
  EXPECT_TRUE(monitored().contains("double 0.25"));

  // With --print-reply dbus-send waits for the answer, so exit code 0 means that Quit was answered
  // and not merely sent.
  EXPECT_EQ(bus.Run("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.zefo",
                                  "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"})
                .exitCode,
            0);
  ASSERT_TRUE(WaitForEnd(*zefo));
  EXPECT_EQ(zefo->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zefo->exitCode(), 0);
  EXPECT_FALSE(playerctl({"--list-all"}).split('\n').contains("zefo"));
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join('\n').toStdString();
  monitor.kill();
  monitor.waitForFinished(5000);
}

TEST(MprisProcess, WithoutASessionBusZefoRunsAndSaysNothingOfIt) {
  const UserFolders user = UserFolders::Make(QStringLiteral("nobus"));
  QProcessEnvironment env = user.Environment();
  ASSERT_FALSE(env.contains("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_FALSE(QFile::exists(user.runtime + "/bus"));
  auto zefo = StartZefo(env, {Fixture(QStringLiteral("cbr128_5s.mp3"))});
  ASSERT_TRUE(WaitForFirstInstance(*zefo, InstancePaths::In(user.ZefoRuntime()).lock));
  // Past the splash's wait the file plays (the player holds it open) and
  // the tray icon is switched on, in the same step.
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(*zefo, Fixture(QStringLiteral("cbr128_5s.mp3"))); }))
      << "the file does not play";
  ASSERT_EQ(zefo->state(), QProcess::Running);
  EXPECT_EQ(Terminate(*zefo), 0);
  const QString err = QString::fromUtf8(zefo->readAllStandardError());
  for (const char* word : {"dbus", "d-bus", "mpris", "session bus"})
    EXPECT_FALSE(err.contains(QLatin1String(word), Qt::CaseInsensitive)) << err.toStdString();
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join('\n').toStdString();
}

}  // namespace
}  // namespace zefo::test
