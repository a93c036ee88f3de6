// What reaches a real sound server: a PulseAudio server (scripts/test.sh
// starts one and names it in ZEFO_TEST_PULSE). Each test process plays into
// a null sink of its own, so tests running side by side never hear each
// other, and records that sink's monitor.

#include "engine_support.h"
#include "playback/engine/engine.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace zefo {
namespace {

using std::chrono::milliseconds;

constexpr int kRecordRate = 44100;

class EnginePulse : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* server = std::getenv("ZEFO_TEST_PULSE");
    if (server == nullptr || *server == '\0') GTEST_SKIP() << "ZEFO_TEST_PULSE names no PulseAudio server";
    server_ = server;
    sink_ = QString("zefo_test_%1").arg(QCoreApplication::applicationPid());
    QProcess pactl;
    pactl.start("pactl", {"--server=" + server_, "load-module", "module-null-sink", "sink_name=" + sink_});
    ASSERT_TRUE(pactl.waitForFinished(10000) && pactl.exitCode() == 0) << pactl.readAllStandardError().toStdString();
    module_ = QString::fromLatin1(pactl.readAllStandardOutput()).trimmed();
    ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    ::setenv("PULSE_SERVER", server, 1);
    ::setenv("PULSE_SINK", sink_.toLatin1().constData(), 1);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_SetVolume(100));  // the volume outlives BASS_Free
    BASS_SetConfig(BASS_CONFIG_BUFFER, 500);
  }
  void TearDown() override {
    if (recorder_.state() != QProcess::NotRunning) {
      recorder_.kill();
      recorder_.waitForFinished(5000);
    }
    BASS_Free();
    if (!module_.isEmpty()) QProcess::execute("pactl", {"--server=" + server_, "unload-module", module_});
  }

  void StartRecording() {
    record_path_ = test::NewTempDir("record") + "/monitor.raw";
    recorder_.setStandardOutputFile(record_path_);
    recorder_.start("parec", {"--server=" + server_, "-d", sink_ + ".monitor", "--raw", "--format=s16le",
                              "--rate=" + QString::number(kRecordRate), "--channels=1", "--latency-msec=20"});
    ASSERT_TRUE(recorder_.waitForStarted(5000));
    // The recording has begun once parec has written something.
    ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo(record_path_).size() > 0; }));
  }

  std::vector<std::int16_t> StopRecording() {
    std::this_thread::sleep_for(milliseconds(300));
    recorder_.terminate();
    recorder_.waitForFinished(5000);
    const QByteArray bytes = test::ReadFile(record_path_);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
  }

  // Plays `fixture` until `seconds` of it have been heard.
  void PlayFor(const char* fixture, double seconds) {
    const HSTREAM stream = test::OpenStream(test::Fixture(fixture));
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
    EXPECT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) >= seconds; }));
    BASS_StreamFree(stream);
  }

  QString Pactl(const QStringList& args) {
    QProcess pactl;
    pactl.start("pactl", QStringList{"--server=" + server_} + args);
    EXPECT_TRUE(pactl.waitForFinished(10000) && pactl.exitCode() == 0);
    return QString::fromLatin1(pactl.readAllStandardOutput());
  }

  // The streams the server plays into this test's sink.
  int SinkInputs() {
    QString index;
    for (const QString& line : Pactl({"list", "short", "sinks"}).split('\n')) {
      const QStringList fields = line.split('\t');
      if (fields.size() > 1 && fields[1] == sink_) index = fields[0];
    }
    EXPECT_FALSE(index.isEmpty());
    int inputs = 0;
    for (const QString& line : Pactl({"list", "short", "sink-inputs"}).split('\n')) {
      const QStringList fields = line.split('\t');
      if (fields.size() > 1 && fields[1] == index) ++inputs;
    }
    return inputs;
  }

  QString server_;
  QString sink_;
  QString module_;
  QString record_path_;
  QProcess recorder_;
};

struct Loud {
  std::size_t first = 0;
  std::size_t last = 0;  // one past
};

Loud LoudPart(const std::vector<std::int16_t>& samples, int threshold) {
  Loud loud;
  bool found = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) < threshold) continue;
    if (!found) loud.first = i;
    found = true;
    loud.last = i + 1;
  }
  return loud;
}

double Pitch(const std::vector<std::int16_t>& samples, Loud part) {
  int crossings = 0;
  for (std::size_t i = part.first + 1; i < part.last; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(part.last - part.first) / kRecordRate);
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

class EnginePulsePitch : public EnginePulse, public ::testing::WithParamInterface<const char*> {};

// The fixtures hold a 440 Hz tone at half of full scale, at their own rate.
TEST_P(EnginePulsePitch, ToneKeepsItsPitch) {
  StartRecording();
  PlayFor(GetParam(), 1.5);
  const std::vector<std::int16_t> samples = StopRecording();
  const Loud loud = LoudPart(samples, 2000);
  ASSERT_GT(loud.last - loud.first, static_cast<std::size_t>(kRecordRate)) << "no tone recorded";
  EXPECT_NEAR(Pitch(samples, loud), 440.0, 440.0 * 0.03);
  EXPECT_NEAR(Peak(samples, loud.first, loud.last), 16384, 2000);
}

INSTANTIATE_TEST_SUITE_P(Rates, EnginePulsePitch,
                         ::testing::Values("tone_44k_stereo_16_5s.wav", "tone_22k_mono_16_3s.wav", "mono_22k_3s.ogg"),
                         [](const auto& p) { return test::ParamName(p.param); });

TEST_F(EnginePulse, VolumeScalesOnlyTheSoundFromThenOn) {
  StartRecording();
  const HSTREAM stream = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) >= 1.0; }));
  ASSERT_TRUE(BASS_SetVolume(25));
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) >= 2.0; }));
  BASS_StreamFree(stream);
  const std::vector<std::int16_t> samples = StopRecording();

  const Loud loud = LoudPart(samples, 1000);
  ASSERT_GT(loud.last - loud.first, static_cast<std::size_t>(kRecordRate)) << "no tone recorded";
  const std::size_t quarter = (loud.last - loud.first) / 4;
  EXPECT_NEAR(Peak(samples, loud.first, loud.first + quarter), 16384, 2000);
  EXPECT_NEAR(Peak(samples, loud.last - quarter, loud.last), 4096, 800);
}

// Idle, the engine holds no stream on the server; playing brings one back
// and the sound is heard from its start.
TEST_F(EnginePulse, IdleLeavesTheServerAndPlayingComesBack) {
  auto& engine = engine::Engine::Instance();
  engine.SetIdleDelay(milliseconds(100));
  // SDL closes a device after letting it drain.
  ASSERT_TRUE(test::WaitUntil([&] { return !engine.DeviceOpen() && SinkInputs() == 0; }));

  StartRecording();
  const HSTREAM stream = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  EXPECT_EQ(SinkInputs(), 1);
  EXPECT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) >= 1.0; }));
  BASS_StreamFree(stream);
  const std::vector<std::int16_t> samples = StopRecording();
  const Loud loud = LoudPart(samples, 2000);
  EXPECT_GT(loud.last - loud.first, static_cast<std::size_t>(kRecordRate * 0.95)) << "tone cut short";
  EXPECT_NEAR(Pitch(samples, loud), 440.0, 440.0 * 0.03);

  EXPECT_TRUE(test::WaitUntil([&] { return !engine.DeviceOpen() && SinkInputs() == 0; }));
  engine.SetIdleDelay(std::chrono::seconds(3));
}

}  // namespace
}  // namespace zefo
