// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server going away under the real program and coming back, as a
// desktop restarts its sound: on a PulseAudio server and a session bus of
// the test's own, the media controls say what is heard, and the track goes
// on once a server answers again.

#include "handoff/instance_paths.h"
#include "private_bus.h"
#include "private_pulse_server.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>

namespace zefo::test {
namespace {

// The streams of a client called Zefo that the server plays.
int ZefoStreams(const PrivatePulseServer& server) {
  QProcess pactl;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  pactl.setProcessEnvironment(environment);
  pactl.start(QStringLiteral("pactl"),
              {QStringLiteral("--server=") + server.Address(), QStringLiteral("list"), QStringLiteral("sink-inputs")});
  if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) return 0;
  return static_cast<int>(QString::fromUtf8(pactl.readAllStandardOutput()).count("application.name = \"Zefo\""));
}

TEST(ServerGoneProcess, TheMediaControlsSayPausedUntilAServerAnswersAndTheTrackGoesOn) {
  if (std::getenv("ZEFO_TEST_PULSE") == nullptr) GTEST_SKIP() << "ZEFO_TEST_PULSE names no PulseAudio server";
  if (!test::HaveExecutables({"dbus-daemon", "playerctl", "pactl"})) GTEST_SKIP() << "no dbus-daemon, playerctl or pactl";
  PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  PrivatePulseServer server(NewTempDir(QStringLiteral("pulse")));
  ASSERT_TRUE(server.Start());
  const UserFolders user = UserFolders::Make(QStringLiteral("servergone"));
  QProcessEnvironment env = bus.With(user.Environment());
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
  env.insert(QStringLiteral("PULSE_SERVER"), server.Address());

  auto zefo = StartZefo(env, {Fixture(QStringLiteral("tone_44k_stereo_16_60s.wav"))});
  ASSERT_TRUE(WaitForFirstInstance(*zefo, InstancePaths::In(user.ZefoRuntime()).lock));
  auto playerctl = [&](const QStringList& args) { return bus.Run(QStringLiteral("playerctl"), args).out.trimmed(); };
  const auto position = [&] { return playerctl({QStringLiteral("position")}).toDouble(); };
  const auto status = [&] { return playerctl({QStringLiteral("status")}); };
  ASSERT_TRUE(WaitUntil([&] { return playerctl({QStringLiteral("--list-all")}).split('\n').contains("zefo"); }));
  ASSERT_TRUE(WaitUntil([&] { return status() == "Playing" && position() > 1.0; }));
  EXPECT_EQ(ZefoStreams(server), 1) << "it plays through the server";

  ASSERT_TRUE(server.Stop(PrivatePulseServer::Ending::Killed));
  ASSERT_TRUE(WaitUntil([&] { return status() == "Paused"; })) << "the controls say it plays";
  const double held = position();
  // Play asks for the track; it cannot be heard, so it stays paused.
  bus.Run(QStringLiteral("playerctl"), {QStringLiteral("play")});
  EXPECT_EQ(status(), "Paused");
  EXPECT_NEAR(position(), held, 0.01) << "the position stands while nothing is heard";

  QElapsedTimer back;
  back.start();
  ASSERT_TRUE(server.Start());
  // A call of playerctl takes a while: what counts is that no call begun a
  // second after the server answered still found the track paused.
  qint64 lastPausedAsked = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const qint64 asked = back.elapsed();
    if (status() == "Playing") return true;
    lastPausedAsked = asked;
    return false;
  })) << "the track does not go on";
  EXPECT_LT(lastPausedAsked, 1000) << "goes on within a second";
  ASSERT_TRUE(WaitUntil([&] { return position() > held; }, 1000));
  const double goneOn = position() - held;
  EXPECT_LT(goneOn, back.elapsed() / 1000.0 + 0.01) << "from where it was heard";
  EXPECT_EQ(ZefoStreams(server), 1);

  EXPECT_EQ(Terminate(*zefo), 0);
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join('\n').toStdString();
}

}  // namespace
}  // namespace zefo::test
