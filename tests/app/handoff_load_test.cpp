// SPDX-License-Identifier: GPL-3.0-or-later
// Many second starts at once against a real player that is playing: every
// one of them is answered, and the player ends up with the file of the last
// hand-off written.

#include "handoff/instance_paths.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

namespace zefo::test {
namespace {

constexpr int kSecondStarts = 100;

TEST(HandoffLoad, HundredSecondStartsAtOnceAreAllAnsweredAndTheLastOneWins) {
  const UserFolders user = UserFolders::Make("load");
  const InstancePaths paths = InstancePaths::In(user.ZefoRuntime());
  const QString music = NewTempDir("music");
  ASSERT_TRUE(QFile::copy(Fixture("tone_44k_stereo_16_60s.wav"), music + "/playing.wav"));
  QStringList files;
  for (int i = 0; i < kSecondStarts; ++i) {
    files.append(music + QStringLiteral("/song%1.wav").arg(i, 3, 10, QChar(u'0')));
    ASSERT_TRUE(QFile::copy(Fixture("tone_22k_mono_16_3s.wav"), files.back()));
  }

  auto player = StartZefo(user.Environment(), {music + "/playing.wav"});
  ASSERT_TRUE(WaitForFirstInstance(*player, paths.lock));
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(paths.socket); }));
  // Past the splash's wait the deferred start plays the command line's file,
  // which the player then holds open; a hand-off before that would be
  // replaced by it.
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(*player, music + "/playing.wav"); }))
      << "the command line's file does not play";

  std::vector<std::unique_ptr<QProcess>> senders;
  for (const QString& file : files) {
    auto sender = std::make_unique<QProcess>();
    sender->setProcessEnvironment(user.Environment());
    sender->start(ZefoExecutable(), {file});
    senders.push_back(std::move(sender));
  }
  int answered = 0;
  for (std::size_t i = 0; i < senders.size(); ++i) {
    QProcess& sender = *senders[i];
    ASSERT_TRUE(WaitForEnd(sender, 60000)) << "sender " << i << " hangs";
    EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit) << i;
    EXPECT_EQ(sender.exitCode(), 0) << i;
    const QByteArray err = sender.readAllStandardError();
    if (err.isEmpty()) ++answered;
    else ADD_FAILURE() << "sender " << i << ": " << err.constData();
  }
  EXPECT_EQ(answered, kSecondStarts);
  EXPECT_EQ(player->state(), QProcess::Running);

  const QByteArray last = ReadFile(paths.handoff);
  ASSERT_TRUE(last.startsWith(QFile::encodeName(music + "/song"))) << last.constData();
  ASSERT_EQ(Terminate(*player), 0);
  // The playlist saved at exit is the one the last hand-off loaded.
  EXPECT_EQ(ReadFile(user.home + "/Zefo/default.plf"), last);
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join('\n').toStdString();
}

}  // namespace
}  // namespace zefo::test
