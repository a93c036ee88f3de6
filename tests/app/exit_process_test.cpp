// SPDX-License-Identifier: GPL-3.0-or-later
// The exit of a real player: everything is written first, and an exit that
// a signal asked for shows no box at all but says on standard error what
// went wrong.

#include "handoff/instance_paths.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>

namespace zefo::test {
namespace {

TEST(ExitProcess, AfterASignalNoBoxIsShownAndEverythingIsWritten) {
  const UserFolders user = UserFolders::Make("exit");
  QDir().mkpath(user.home + "/Zefo");
  WriteFile(user.home + "/Zefo/default.plf", "/old/one.mp3\r\n");
  // A path a playlist file cannot hold: saving it at exit warns.
  auto player = StartZefo(user.Environment(), {"/music/a\nb.mp3"});
  ASSERT_TRUE(WaitForFirstInstance(*player, InstancePaths::In(user.ZefoRuntime()).lock));
  // Past the splash's wait the command line's entry is put in the playlist
  // and played, which it cannot be.
  ASSERT_TRUE(WaitUntil([&] { return PeekStandardError(*player).contains("cannot play"); }))
      << "the command line's entry was not loaded: " << PeekStandardError(*player).constData();

  ::kill(static_cast<pid_t>(player->processId()), SIGTERM);
  ASSERT_TRUE(WaitForEnd(*player));
  EXPECT_EQ(player->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(player->exitCode(), 0);
  EXPECT_TRUE(user.Messages().isEmpty()) << "a box was shown: " << user.Messages().join('\n').toStdString();
  const QString err = QString::fromUtf8(player->readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("путей с переводом строки в имени: 1"))) << err.toStdString();

  EXPECT_EQ(ReadFile(user.home + "/Zefo/default.plf"), "") << "the playlist, less the path it cannot hold";
  const QByteArray store = ReadFile(user.StoreFile());
  for (const char* name : {"\"R\"=", "\"M\"=", "\"BUF\"=", "\"AIP\"="})
    EXPECT_TRUE(store.contains(name)) << name << " was not written";
}

}  // namespace
}  // namespace zefo::test
