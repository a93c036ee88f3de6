// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches a real sound server: a PulseAudio server (scripts/test.sh
// starts one and names it in ZEFO_TEST_PULSE). Each test process plays into
// a null sink of its own, so tests running side by side never hear each
// other, and records that sink's monitor. The tests run on both outputs:
// the engine's own PulseAudio stream and SDL's PulseAudio driver.

#include "engine_support.h"
#include "monitor_recorder.h"
#include "scoped_environment.h"
#include "engine/engine.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace zefo {
namespace {

using std::chrono::milliseconds;
using Kind = engine::Engine::OutputKind;

constexpr int kRecordRate = 44100;

const char* KindName(Kind kind) { return kind == Kind::Pulse ? "libpulse" : "sdl"; }

class EnginePulseServer : public ::testing::Test {
 protected:
  // Plays through `kind` of output on this test's own sink.
  void Begin(Kind kind) {
    const char* server = std::getenv("ZEFO_TEST_PULSE");
    if (server == nullptr || *server == '\0') GTEST_SKIP() << "ZEFO_TEST_PULSE names no PulseAudio server";
    server_ = server;
    sink_ = QString("zefo_test_%1").arg(QCoreApplication::applicationPid());
    QProcess pactl;
    pactl.start("pactl", {"--server=" + server_, "load-module", "module-null-sink", "sink_name=" + sink_});
    ASSERT_TRUE(pactl.waitForFinished(10000) && pactl.exitCode() == 0) << pactl.readAllStandardError().toStdString();
    module_ = QString::fromLatin1(pactl.readAllStandardOutput()).trimmed();
    environment_.Set("SDL_AUDIODRIVER", "pulseaudio");
    environment_.Set("PULSE_SERVER", server);
    environment_.Set("PULSE_SINK", sink_.toLatin1().constData());
    engine::Engine::Instance().AllowPulse(kind == Kind::Pulse);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_EQ(engine::Engine::Instance().ActiveOutput(), kind);
    ASSERT_TRUE(BASS_SetVolume(100));  // the volume outlives BASS_Free
    BASS_SetConfig(BASS_CONFIG_BUFFER, 500);
  }
  void TearDown() override {
    if (recorder_.state() != QProcess::NotRunning) {
      recorder_.kill();
      recorder_.waitForFinished(5000);
    }
    BASS_Free();
    engine::Engine::Instance().AllowPulse(true);
    if (!module_.isEmpty()) QProcess::execute("pactl", {"--server=" + server_, "unload-module", module_});
    environment_.Restore();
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
    // What was heard last reaches the file a little later: once the
    // recording has gone on for another 300 ms, it holds all of it.
    const qint64 further = QFileInfo(record_path_).size() + kRecordRate * 2 * 300 / 1000;
    EXPECT_TRUE(test::WaitUntil([&] { return QFileInfo(record_path_).size() >= further; }))
        << "the recording stands still";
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

  QString Pactl(const QStringList& args) { return QString::fromLatin1(PactlBytes(args)); }

  QString SinkIndex() {
    QString index;
    for (const QString& line : Pactl({"list", "short", "sinks"}).split('\n')) {
      const QStringList fields = line.split('\t');
      if (fields.size() > 1 && fields[1] == sink_) index = fields[0];
    }
    EXPECT_FALSE(index.isEmpty());
    return index;
  }

  // The streams the server plays into this test's sink.
  int SinkInputs() {
    const QString index = SinkIndex();
    int inputs = 0;
    for (const QString& line : Pactl({"list", "short", "sink-inputs"}).split('\n')) {
      const QStringList fields = line.split('\t');
      if (fields.size() > 1 && fields[1] == index) ++inputs;
    }
    return inputs;
  }

  // The properties of the one stream on this test's sink, as pactl lists
  // them: name -> value without its quotes.
  QMap<QString, QString> SinkInputProperties() {
    const QString sink = SinkIndex();
    QMap<QString, QString> properties;
    bool ours = false;
    for (const QString& raw : QString::fromUtf8(PactlBytes({"list", "sink-inputs"})).split('\n')) {
      const QString line = raw.trimmed();
      if (line.startsWith("Sink Input #")) ours = false;
      if (line.startsWith("Sink: ")) ours = line.mid(6) == sink;
      const qsizetype equals = line.indexOf(" = \"");
      if (ours && equals > 0 && line.endsWith('"')) properties[line.left(equals)] = line.mid(equals + 4).chopped(1);
    }
    return properties;
  }

  QByteArray PactlBytes(const QStringList& args) {
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C");
    pactl.setProcessEnvironment(environment);
    pactl.start("pactl", QStringList{"--server=" + server_} + args);
    EXPECT_TRUE(pactl.waitForFinished(10000) && pactl.exitCode() == 0);
    return pactl.readAllStandardOutput();
  }

  test::ScopedEnvironment environment_;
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

// Both outputs.
class EnginePulse : public EnginePulseServer, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override { Begin(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Outputs, EnginePulse, ::testing::Values(Kind::Pulse, Kind::Sdl),
                         [](const auto& p) { return std::string(KindName(p.param)); });

class EnginePulsePitch : public EnginePulseServer,
                         public ::testing::WithParamInterface<std::tuple<Kind, const char*>> {
 protected:
  void SetUp() override { Begin(std::get<0>(GetParam())); }
};

// The fixtures hold a 440 Hz tone at half of full scale, at their own rate.
TEST_P(EnginePulsePitch, ToneKeepsItsPitch) {
  StartRecording();
  PlayFor(std::get<1>(GetParam()), 1.5);
  const std::vector<std::int16_t> samples = StopRecording();
  const Loud loud = LoudPart(samples, 2000);
  ASSERT_GT(loud.last - loud.first, static_cast<std::size_t>(kRecordRate)) << "no tone recorded";
  EXPECT_NEAR(Pitch(samples, loud), 440.0, 440.0 * 0.03);
  EXPECT_NEAR(Peak(samples, loud.first, loud.last), 16384, 2000);
}

INSTANTIATE_TEST_SUITE_P(Rates, EnginePulsePitch,
                         ::testing::Combine(::testing::Values(Kind::Pulse, Kind::Sdl),
                                            ::testing::Values("tone_44k_stereo_16_5s.wav", "tone_22k_mono_16_3s.wav",
                                                              "mono_22k_3s.ogg", "tone_5s.flac", "tone_5s.opus")),
                         [](const auto& p) {
                           return std::string(KindName(std::get<0>(p.param))) + "_" +
                                  test::ParamName(std::get<1>(p.param));
                         });

TEST_P(EnginePulse, VolumeScalesOnlyTheSoundFromThenOn) {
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
TEST_P(EnginePulse, IdleLeavesTheServerAndPlayingComesBack) {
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

// The engine's own stream on the server.
class EnginePulseOutput : public EnginePulseServer {
 protected:
  void SetUp() override { Begin(Kind::Pulse); }
};

// Well within what a user notices, and loose enough for a loaded machine:
// bench_output_latency gives the exact figures (a few ms), SDL's device
// buffer gives about 250 ms.
constexpr double kAtOnceMs = 100;
constexpr int kLoudLevel = 1000;
constexpr std::size_t kQuietFrames = kRecordRate / 200;  // 5 ms
constexpr milliseconds kNoChange{3000};

class Heard {
 public:
  explicit Heard(test::MonitorRecorder& recorder) : recorder_(recorder) {}

  // Milliseconds from `command` until the sink falls silent (or sounds).
  double UntilSilent(const std::function<void()>& command) {
    return Ms(recorder_.MsUntilSilence(command, kLoudLevel, kQuietFrames, kNoChange));
  }
  double UntilSound(const std::function<void()>& command) {
    return Ms(recorder_.MsUntilSound(command, kLoudLevel, kNoChange));
  }
  // Records on for `time`.
  void For(milliseconds time) { ASSERT_TRUE(recorder_.ReadFor(time, kNoChange)); }

 private:
  // No change within kNoChange counts as never.
  static double Ms(double ms) { return ms < 0 ? 1e9 : ms; }

  test::MonitorRecorder& recorder_;
};

TEST_F(EnginePulseOutput, PauseStopSeekAndVolumeAreHeardAtOnce) {
  test::MonitorRecorder recorder(server_.toUtf8().constData(), sink_.toUtf8().constData());
  ASSERT_TRUE(recorder.Ok()) << recorder.Error();
  Heard heard(recorder);

  const HSTREAM tone = test::OpenStream(test::Fixture("tone_44k_stereo_16_60s.wav"));
  EXPECT_LT(heard.UntilSound([&] { ASSERT_TRUE(BASS_StreamPlay(tone, false, 0)); }), kAtOnceMs) << "play";
  heard.For(milliseconds(300));
  EXPECT_LT(heard.UntilSilent([&] { ASSERT_TRUE(BASS_ChannelPause(tone)); }), kAtOnceMs) << "pause";
  heard.For(milliseconds(200));
  EXPECT_LT(heard.UntilSound([&] { ASSERT_TRUE(BASS_ChannelResume(tone)); }), kAtOnceMs) << "resume";
  heard.For(milliseconds(300));
  EXPECT_LT(heard.UntilSilent([&] { ASSERT_TRUE(BASS_SetVolume(0)); }), kAtOnceMs) << "volume 0";
  EXPECT_LT(heard.UntilSound([&] { ASSERT_TRUE(BASS_SetVolume(100)); }), kAtOnceMs) << "volume 100";
  heard.For(milliseconds(300));
  EXPECT_LT(heard.UntilSilent([&] { ASSERT_TRUE(BASS_StreamFree(tone)); }), kAtOnceMs) << "stop";

  // Two seconds of silence, then two of the tone.
  const HSTREAM seek = test::OpenStream(test::Fixture("silence_then_tone_4s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(seek, false, 0));
  heard.For(milliseconds(300));
  const auto to = [&](float seconds) { BASS_ChannelSetPosition(seek, BASS_ChannelSeconds2Bytes(seek, seconds)); };
  EXPECT_LT(heard.UntilSound([&] { to(3.0f); }), kAtOnceMs) << "seek into the tone";
  heard.For(milliseconds(300));
  EXPECT_LT(heard.UntilSilent([&] { to(0.5f); }), kAtOnceMs) << "seek into the silence";
  EXPECT_LT(test::PositionSeconds(seek), 1.5);
  ASSERT_TRUE(BASS_Stop());
  BASS_StreamFree(seek);
}

// FLAC and Opus on the engine's own stream: two seconds of silence, then
// ten of the tone; seeks into either, a pause and a resume in the tone are
// heard at once.
class EnginePulseFormat : public EnginePulseServer, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Begin(Kind::Pulse); }
};

TEST_P(EnginePulseFormat, SeekPauseAndResumeAreHeardAtOnce) {
  test::MonitorRecorder recorder(server_.toUtf8().constData(), sink_.toUtf8().constData());
  ASSERT_TRUE(recorder.Ok()) << recorder.Error();
  Heard heard(recorder);
  const HSTREAM stream = test::OpenStream(test::Fixture(GetParam()));
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  heard.For(milliseconds(300));
  const auto to = [&](float seconds) { BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, seconds)); };
  EXPECT_LT(heard.UntilSound([&] { to(2.5f); }), kAtOnceMs) << "seek into the tone";
  heard.For(milliseconds(300));
  EXPECT_LT(heard.UntilSilent([&] { ASSERT_TRUE(BASS_ChannelPause(stream)); }), kAtOnceMs) << "pause";
  heard.For(milliseconds(200));
  EXPECT_LT(heard.UntilSound([&] { ASSERT_TRUE(BASS_ChannelResume(stream)); }), kAtOnceMs) << "resume";
  heard.For(milliseconds(300));
  EXPECT_LT(heard.UntilSilent([&] { to(0.5f); }), kAtOnceMs) << "seek into the silence";
  EXPECT_LT(test::PositionSeconds(stream), 1.5);
  BASS_StreamFree(stream);
}

INSTANTIATE_TEST_SUITE_P(Files, EnginePulseFormat,
                         ::testing::Values("silence_then_tone_12s.flac", "silence_then_tone_12s.opus"),
                         [](const auto& p) { return test::ParamName(p.param); });

// Frames of `samples` that belong to sound: loud runs, joined across the
// zero crossings of a tone.
std::size_t SoundingFrames(const std::vector<std::int16_t>& samples) {
  std::size_t total = 0;
  std::size_t runStart = 0;
  std::size_t lastLoud = 0;
  bool inRun = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) < kLoudLevel) continue;
    if (inRun && i - lastLoud > kQuietFrames) {
      total += lastLoud + 1 - runStart;
      inRun = false;
    }
    if (!inRun) runStart = i;
    inRun = true;
    lastLoud = i;
  }
  return inRun ? total + lastLoud + 1 - runStart : total;
}

// What the server held when the stream paused is played after the resume,
// neither lost nor played twice.
TEST_F(EnginePulseOutput, PausingLosesAndRepeatsNothing) {
  StartRecording();
  const HSTREAM stream = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  const std::uint64_t length = BASS_StreamGetLength(stream);
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  for (const double at : {0.7, 1.9, 3.1}) {
    ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) >= at; }));
    ASSERT_TRUE(BASS_ChannelPause(stream));
    const std::uint64_t held = BASS_ChannelGetPosition(stream);
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
    ASSERT_TRUE(BASS_ChannelResume(stream));
  }
  ASSERT_TRUE(test::WaitUntil([&] { return BASS_ChannelGetPosition(stream) == length; }));
  const std::vector<std::int16_t> samples = StopRecording();
  BASS_StreamFree(stream);
  EXPECT_NEAR(static_cast<double>(SoundingFrames(samples)) / kRecordRate, 5.0, 0.05);
}

// In its last seconds a stream has handed all it has to the server, which
// still holds what was not heard: a pause there is heard at once as well,
// and the resume plays the rest.
TEST_F(EnginePulseOutput, APauseInTheLastSecondsIsHeardAndTheResumePlaysTheRest) {
  test::MonitorRecorder recorder(server_.toUtf8().constData(), sink_.toUtf8().constData());
  ASSERT_TRUE(recorder.Ok()) << recorder.Error();
  Heard heard(recorder);
  const HSTREAM stream = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  const std::uint64_t length = BASS_StreamGetLength(stream);
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) >= 3.5; }));
  EXPECT_LT(heard.UntilSilent([&] { EXPECT_TRUE(BASS_ChannelPause(stream)); }), kAtOnceMs) << "pause";
  const std::uint64_t held = BASS_ChannelGetPosition(stream);
  EXPECT_LT(held, length);
  heard.For(milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  EXPECT_LT(heard.UntilSound([&] { EXPECT_TRUE(BASS_ChannelResume(stream)); }), kAtOnceMs) << "resume";
  ASSERT_TRUE(test::WaitUntil([&] { return BASS_ChannelGetPosition(stream) == length; }));
  BASS_StreamFree(stream);
}

// Halting the output (BASS_Stop) or pausing the stream takes back what the
// server holds: the position stands where the sound stopped and goes on from
// there, never faster than the sound (right after the server was flushed,
// its report of what it holds ahead can fall short by a second); a stream
// that plays out reaches its end once its last frame is heard, and stays
// there.
struct HaltAndGoOn {
  const char* name;
  bool (*halt)(HSTREAM);
  bool (*goOn)(HSTREAM);
};

void PrintTo(const HaltAndGoOn& way, std::ostream* out) { *out << way.name; }

class EnginePulseHalt : public EnginePulseServer, public ::testing::WithParamInterface<HaltAndGoOn> {
 protected:
  void SetUp() override { Begin(Kind::Pulse); }
};

TEST_P(EnginePulseHalt, TheStreamGoesOnFromWhatWasHeard) {
  const HSTREAM stream = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  const std::uint64_t length = BASS_StreamGetLength(stream);
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) > 0.5; }));
  ASSERT_TRUE(GetParam().halt(stream));
  const std::uint64_t held = BASS_ChannelGetPosition(stream);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  const auto resumed = std::chrono::steady_clock::now();
  ASSERT_TRUE(GetParam().goOn(stream));
  ASSERT_TRUE(test::WaitUntil([&] { return BASS_ChannelGetPosition(stream) > held; }, milliseconds(3000)));
  // Never further than the time since the resume.
  const auto onSince = [&] {
    const float on = BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream) - held);
    return on - std::chrono::duration<float>(std::chrono::steady_clock::now() - resumed).count();
  };
  EXPECT_LE(onSince(), 0.01f);
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) > 2.0; }));
  EXPECT_LE(onSince(), 0.01f);

  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length - BASS_ChannelSeconds2Bytes(stream, 0.4f)));
  ASSERT_TRUE(test::WaitUntil([&] { return BASS_ChannelGetPosition(stream) == length; }));
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), length);
  EXPECT_FALSE(BASS_ChannelPause(stream));
  BASS_StreamFree(stream);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EnginePulseHalt,
    ::testing::Values(HaltAndGoOn{"StopAndStart", [](HSTREAM) { return BASS_Stop(); }, [](HSTREAM) { return BASS_Start(); }},
                      HaltAndGoOn{"PauseAndResume", BASS_ChannelPause, BASS_ChannelResume}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EnginePulseOutput, TheServerShowsZefoAndTheTitleOfWhatPlays) {
  const HSTREAM first = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  ASSERT_TRUE(SetStreamTitle(first, "Исполнитель - Песня, 00:05"));
  ASSERT_TRUE(BASS_StreamPlay(first, false, 0));
  QMap<QString, QString> properties = SinkInputProperties();
  EXPECT_EQ(properties.value("application.name").toStdString(), "Zefo");
  EXPECT_EQ(properties.value("application.icon_name").toStdString(), "zefo");
  EXPECT_EQ(properties.value("media.name").toStdString(), "Исполнитель - Песня, 00:05");

  // A new title while it plays shows at once; the next stream shows its own.
  ASSERT_TRUE(SetStreamTitle(first, "Другое"));
  EXPECT_TRUE(test::WaitUntil([&] { return SinkInputProperties().value("media.name") == "Другое"; }));
  const HSTREAM second = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  ASSERT_TRUE(SetStreamTitle(second, "Второй"));
  BASS_StreamFree(first);
  ASSERT_TRUE(BASS_StreamPlay(second, false, 0));
  EXPECT_TRUE(test::WaitUntil([&] { return SinkInputProperties().value("media.name") == "Второй"; }));
  BASS_StreamFree(second);
  EXPECT_FALSE(SetStreamTitle(second, "freed"));
}

}  // namespace
}  // namespace zefo
