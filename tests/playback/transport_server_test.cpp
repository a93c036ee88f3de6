// SPDX-License-Identifier: GPL-3.0-or-later
// The transport while the sound server is gone and once it is back, on a
// PulseAudio server of the test's own that the test ends and starts again:
// the state is what is heard, and what the user does meanwhile holds.

#include "private_pulse_server.h"
#include "recorded_log.h"
#include "scoped_environment.h"
#include "test_env.h"
#include "transport_harness.h"

#include "engine/engine.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace zefo::test {
namespace {

using State = Transport::PlayState;
using std::chrono::milliseconds;

const QString kGone = QStringLiteral("zefo.playback: the sound server went away: playback waits until one answers");
const QString kBack = QStringLiteral("zefo.playback: a sound server answers again");

// Starts the server and points the engine at it before the harness starts
// the engine, and lets the engine go before the server ends.
class OwnServer {
 protected:
  OwnServer() {
    if (std::getenv("ZEFO_TEST_PULSE") == nullptr) return;
    started_ = server_.Start();
    environment_.Set("PULSE_SERVER", server_.Address().toUtf8().constData());
    environment_.Set("SDL_AUDIODRIVER", "pulseaudio");
  }

  PrivatePulseServer server_{NewTempDir(QStringLiteral("pulse"))};
  ScopedEnvironment environment_;
  bool started_ = false;
};

class TransportServerGone : public OwnServer, public TransportTest {
 protected:
  void SetUp() override {
    if (std::getenv("ZEFO_TEST_PULSE") == nullptr) GTEST_SKIP() << "ZEFO_TEST_PULSE names no PulseAudio server";
    ASSERT_TRUE(started_);
    ASSERT_EQ(engine::Engine::Instance().ActiveOutput(), engine::Engine::OutputKind::Pulse);
    AddEntries({MakeTone("first.wav", 30), MakeTone("second.wav", 30)});
  }

  // Runs the event loop, where the transport hears of the output, until
  // `done` holds or `bound` passed.
  static bool Until(const std::function<bool()>& done, milliseconds bound = std::chrono::seconds(10)) {
    return PollUntil(
        [&] {
          QCoreApplication::processEvents();
          return done();
        },
        bound);
  }
  bool Logged(const QString& line) { return RecordedLog::Lines().contains(line); }

  // Plays the first entry for a second, then ends the server; returns once
  // the transport has heard of it.
  void PlayAndLoseTheServer() {
    playlist_.Select(0);
    transport_.PlaySelected();
    RunTo(1.0);
    ASSERT_TRUE(server_.Stop());
    ASSERT_TRUE(Until([&] { return Logged(kGone); }));
  }
  // Starts the server again; returns once the transport has heard of it.
  void BringTheServerBack() {
    // Timed from before the start: the engine may connect while Start waits for the answer.
    back_ = std::chrono::steady_clock::now();
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(Until([&] { return Logged(kBack); }, milliseconds(1000))) << "the transport was not told";
  }
  double SinceBack() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - back_).count(); }
  double Heard() const { return StreamSeconds(transport_.Stream()); }

  RecordedLog log_;
  std::chrono::steady_clock::time_point back_;
};

TEST_F(TransportServerGone, APlayingTrackPausesAndGoesOnWithinASecondOnceAServerAnswers) {
  PlayAndLoseTheServer();
  EXPECT_EQ(transport_.State(), State::Paused);
  EXPECT_TRUE(transport_.WaitsForOutput());
  const double held = Heard();
  const int bar = transport_.PositionBar().Position();
  // The timer changes nothing while nothing is heard.
  for (int tick = 0; tick < 3; ++tick) transport_.Tick();
  EXPECT_EQ(Heard(), held);
  EXPECT_EQ(transport_.PositionBar().Position(), bar);
  EXPECT_EQ(transport_.CurrentEntry(), 0);

  BringTheServerBack();
  EXPECT_EQ(transport_.State(), State::Playing);
  EXPECT_FALSE(transport_.WaitsForOutput());
  ASSERT_TRUE(PollUntil([&] { return Heard() > held; }, milliseconds(1000))) << "the track does not go on";
  // From where it was heard, as after a pause.
  const double goneOn = Heard() - held;
  EXPECT_LE(goneOn, SinceBack() + 0.01);
  EXPECT_EQ(transport_.CurrentEntry(), 0);
  EXPECT_EQ(RecordedLog::Lines(), (QStringList{kGone, kBack}));
}

// What the user does while no server answers, and what plays once one does.
struct Meanwhile {
  const char* name;
  std::function<void(Transport&)> act;
  State whileGone;
  bool waits;         // goes on once a server answers
  int entry;          // the current entry then
  double fromSecond;  // where it goes on; negative: where it was heard
};

void PrintTo(const Meanwhile& meanwhile, std::ostream* out) { *out << meanwhile.name; }

class TransportServerGoneMeanwhile : public TransportServerGone, public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(TransportServerGoneMeanwhile, TheStateIsWhatIsHeardAndTheCommandHolds) {
  const Meanwhile& c = GetParam();
  PlayAndLoseTheServer();
  const double held = Heard();
  c.act(transport_);
  EXPECT_EQ(transport_.State(), c.whileGone);
  EXPECT_EQ(transport_.WaitsForOutput(), c.waits);
  EXPECT_EQ(transport_.CurrentEntry(), c.entry);
  const double from = c.fromSecond < 0 ? held : c.fromSecond;
  if (c.whileGone != State::Stopped) {
    EXPECT_NEAR(Heard(), from, 0.01);
  }

  BringTheServerBack();
  EXPECT_EQ(transport_.CurrentEntry(), c.entry);
  if (c.waits) {
    EXPECT_EQ(transport_.State(), State::Playing);
    ASSERT_TRUE(PollUntil([&] { return Heard() > from; }, milliseconds(1000))) << "it does not go on";
    const double goneOn = Heard() - from;
    EXPECT_LE(goneOn, SinceBack() + 0.01);
  } else {
    EXPECT_EQ(transport_.State(), c.whileGone);
    if (c.whileGone != State::Stopped) {
      EXPECT_NEAR(Heard(), from, 0.01);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TransportServerGoneMeanwhile,
    ::testing::Values(
        // Play/Pause asks for the track: it goes on once it can be heard.
        Meanwhile{"PlayPause", [](Transport& transport) { transport.PlayOrPause(); }, State::Paused, true, 0, -1},
        Meanwhile{"Pause", [](Transport& transport) { transport.Pause(); }, State::Paused, false, 0, -1},
        Meanwhile{"PauseThenPlay",
                  [](Transport& transport) {
                    transport.Pause();
                    transport.Play();
                  },
                  State::Paused, true, 0, -1},
        Meanwhile{"PressOnThePositionBar", [](Transport& transport) { transport.HoldForSeek(); }, State::Paused, false, 0, -1},
        Meanwhile{"Seek", [](Transport& transport) { transport.Seek(10); }, State::Paused, true, 0, 10},
        Meanwhile{"Stop", [](Transport& transport) { transport.Stop(); }, State::Stopped, false, 0, -1},
        // The next entry waits at its start.
        Meanwhile{"Next", [](Transport& transport) { transport.Next(); }, State::Paused, true, 1, 0},
        Meanwhile{"PlayAnEntry", [](Transport& transport) { transport.PlayEntry(1); }, State::Paused, true, 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The end of a track is not acted on while nothing is heard: the next entry
// starts once the last of the track has been heard on the new server.
TEST_F(TransportServerGone, TheEndOfATrackWaitsUntilItIsHeard) {
  PlayAndLoseTheServer();
  // Within half a second of the end: the rounded position is the maximum.
  transport_.Seek(30);
  Seek(29.7);
  for (int tick = 0; tick < 3; ++tick) transport_.Tick();
  EXPECT_EQ(transport_.CurrentEntry(), 0);
  EXPECT_EQ(transport_.State(), State::Paused);
  EXPECT_NEAR(Heard(), 29.7, 0.01);

  BringTheServerBack();
  ASSERT_TRUE(PollUntil([&] { return Heard() >= 29.99; })) << "the track does not play out";
  transport_.Tick();
  EXPECT_EQ(transport_.CurrentEntry(), 1);
  EXPECT_EQ(transport_.State(), State::Playing);
}

// Nor is the segment loop: it jumps back only once the stretch was heard.
TEST_F(TransportServerGone, TheSegmentLoopWaitsUntilItIsHeard) {
  transport_.SetSegmentDialog([](const SegmentProposal&) { return SegmentChoice{true, 1, 1}; });
  PlayAndLoseTheServer();
  transport_.ToggleSegmentLoop();
  transport_.PositionTimer().stop();
  ASSERT_TRUE(transport_.SegmentLoopOn());
  EXPECT_EQ(transport_.State(), State::Paused);
  EXPECT_TRUE(transport_.WaitsForOutput());
  // Past First + Life: a heard tick would jump back to First.
  Seek(3.6);
  transport_.Tick();
  EXPECT_NEAR(Heard(), 3.6, 0.01);

  BringTheServerBack();
  EXPECT_EQ(transport_.State(), State::Playing);
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 1);
  EXPECT_NEAR(Heard(), 1.0, 0.1);
}

}  // namespace
}  // namespace zefo::test
