// SPDX-License-Identifier: GPL-3.0-or-later
// The player's core on its own, as the program builds it but without any
// window: this test program has no QApplication, so no widget could exist.
// It plays, pauses, seeks and runs a three-entry playlist to its end on the
// real engine (SDL's dummy driver) and its own position timer.

#include "playback/player_core.h"
#include "settings/message_box.h"
#include "test_env.h"
#include "transport_harness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <vector>

namespace zefo::test {
namespace {

class PlayerCoreTest : public ::testing::Test {
 protected:
  PlayerCoreTest() {
    previous_ = SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.append(box); });
  }
  ~PlayerCoreTest() override {
    core_.ShutdownEngine();
    SetMessagePresenter(previous_);
  }

  // Runs the event loop until `done` holds or `bound` milliseconds passed.
  template <class Done>
  bool Spin(Done done, int bound = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < bound) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
  }

  PlayerCore core_;
  QList<MessageBoxSpec> boxes_;

 private:
  MessagePresenter previous_;
};

TEST_F(PlayerCoreTest, PlaysAThreeEntryPlaylistToItsEndOnItsOwnTimer) {
  ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(), QByteArray("QCoreApplication"));
  ASSERT_TRUE(core_.StartEngine(nullptr, 4));
  const QList<QByteArray> paths = {MakeTone("core_a.wav", 1.2), MakeTone("core_b.wav", 1.2),
                                   MakeTone("core_c.wav", 1.2)};
  for (const QByteArray& path : paths) core_.Playlist().AddEntry(path);
  core_.Playlist().Select(0);
  Transport& transport = core_.Playback();

  std::vector<int> started;
  std::vector<Transport::PlayState> states;
  QSignalSpy positions(&transport, &Transport::positionChanged);
  QSignalSpy entries(&transport, &Transport::currentEntryChanged);
  QObject::connect(&transport, &Transport::trackChanged, &core_, [&] {
    if (!transport.PlayingPath().isEmpty()) started.push_back(transport.CurrentEntry());
  });
  QObject::connect(&transport, &Transport::stateChanged, &core_,
                   [&](Transport::PlayState state) { states.push_back(state); });

  transport.PlayOrPause();
  ASSERT_EQ(transport.State(), Transport::PlayState::Playing);
  EXPECT_EQ(transport.PlayingPath(), paths[0]);
  EXPECT_EQ(transport.Length(), 1);

  ASSERT_TRUE(Spin([&] { return transport.State() == Transport::PlayState::Stopped; }))
      << "the list did not end; entry " << transport.CurrentEntry() << " at " << transport.Position() << " s";
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
  ASSERT_GE(entries.count(), 2);
  EXPECT_EQ(entries.at(0).at(0).toInt(), 1);
  EXPECT_EQ(entries.last().at(0).toInt(), 2);
  // Each track's second 1 is reported before the next one starts at 0.
  QList<int> seconds;
  for (const QList<QVariant>& signal : positions) seconds.append(signal.at(0).toInt());
  EXPECT_EQ(seconds.count(1), 3) << "positions: " << QDebug::toString(seconds).toStdString();
  // Each end is noticed by the timer before the next entry starts.
  EXPECT_EQ(std::count(states.begin(), states.end(), Transport::PlayState::Ended), 3);
  EXPECT_EQ(core_.Playlist().SelectedIndex(), 2);
  EXPECT_TRUE(transport.PlayingPath().isEmpty());
  EXPECT_FALSE(transport.PositionBar().Enabled());
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PlayerCoreTest, PausesSeeksAndGoesOnFromThere) {
  ASSERT_TRUE(core_.StartEngine(nullptr, 4));
  core_.Playlist().AddEntry(QFile::encodeName(Fixture("tone_44k_stereo_16_60s.wav")));
  Transport& transport = core_.Playback();
  transport.PositionTimer().stop();

  transport.PlaySelected();
  ASSERT_TRUE(transport.IsPlaying());
  EXPECT_EQ(transport.Length(), 60);
  transport.Pause();
  ASSERT_TRUE(transport.Paused());

  QSignalSpy seeked(&transport, &Transport::seeked);
  transport.Seek(40);
  EXPECT_EQ(seeked.count(), 1);
  EXPECT_EQ(transport.Position(), 40);
  EXPECT_NEAR(StreamSeconds(transport.Stream()), 40.0, 0.05);

  transport.Play();
  ASSERT_TRUE(Spin([&] { return StreamSeconds(transport.Stream()) >= 40.3; }, 10000));
  transport.Tick();
  EXPECT_EQ(transport.Position(), 40);
  EXPECT_EQ(transport.State(), Transport::PlayState::Playing);

  // Seeking a playing track moves it too.
  transport.Seek(10);
  EXPECT_EQ(seeked.count(), 2);
  EXPECT_LT(StreamSeconds(transport.Stream()), 15.0);
}

TEST_F(PlayerCoreTest, TheStepwiseImportAppendsToTheCoresPlaylist) {
  ASSERT_TRUE(core_.StartEngine(nullptr, 4));
  QList<QByteArray> paths;
  for (int i = 0; i < 3; ++i) paths.append(MakeTone(QStringLiteral("import_%1.wav").arg(i), 1));
  core_.Import().Append(paths);
  ASSERT_TRUE(Spin([&] { return !core_.Import().Busy(); }));
  ASSERT_EQ(core_.Playlist().Count(), 3);
  EXPECT_EQ(core_.Playlist().Label(2), QStringLiteral("import_2, 00:01"));
  EXPECT_EQ(core_.Playlist().SelectedIndex(), 2);
}

}  // namespace
}  // namespace zefo::test
