// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server going away under the engine and coming back: a
// PulseAudio server of the test's own, ended as a restart ends it or killed,
// and started again on the same socket; what its sink plays is recorded.

#include "engine_support.h"
#include "private_pulse_server.h"
#include "scoped_environment.h"
#include "sink_tape.h"
#include "engine/engine.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace zefo {
namespace test {

// How the server went, in test names and messages.
static const char* EndingName(PrivatePulseServer::Ending ending) {
  return ending == PrivatePulseServer::Ending::Killed ? "Killed" : "Terminated";
}
static void PrintTo(PrivatePulseServer::Ending ending, std::ostream* out) { *out << EndingName(ending); }

}  // namespace test

namespace {

using std::chrono::milliseconds;
using Kind = engine::Engine::OutputKind;

// A file of noise, 16-bit stereo at 44100 Hz, the same in both channels:
// any 256 frames of it are found in one place only, so a recording tells
// which part of the file was heard.
class NoiseFile {
 public:
  static constexpr int kRate = 44100;

  explicit NoiseFile(double seconds) : path_(test::NewTempDir("noise") + "/noise.wav") {
    std::uint32_t state = 12345;
    left_.resize(static_cast<std::size_t>(seconds * kRate));
    for (std::int16_t& sample : left_) {
      state = state * 1664525u + 1013904223u;
      sample = static_cast<std::int16_t>(static_cast<int>(state >> 16) % 24001 - 12000);
    }
    QByteArray data;
    for (const std::int16_t sample : left_) {
      for (int channel = 0; channel < 2; ++channel) {
        data.append(static_cast<char>(sample & 0xff));
        data.append(static_cast<char>((sample >> 8) & 0xff));
      }
    }
    QByteArray header("RIFF");
    const auto put32 = [&header](std::uint32_t value) {
      for (int i = 0; i < 4; ++i) header.append(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const auto put16 = [&header](std::uint16_t value) {
      header.append(static_cast<char>(value & 0xff));
      header.append(static_cast<char>(value >> 8));
    };
    put32(static_cast<std::uint32_t>(36 + data.size()));
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    header.append("data");
    put32(static_cast<std::uint32_t>(data.size()));
    test::WriteFile(path_, header + data);
  }

  const QString& Path() const { return path_; }

  // The frame of the file at which `recorded` (left channel) holds it from
  // `from` on for kMatch frames; -1 when it does not.
  std::int64_t Find(const std::vector<std::int16_t>& recorded, std::size_t from) const {
    if (from + kMatch > recorded.size()) return -1;
    for (std::size_t frame = 0; frame + kMatch <= left_.size(); ++frame) {
      std::size_t i = 0;
      while (i < kMatch && std::abs(recorded[from + i] - left_[frame + i]) <= 2) ++i;
      if (i == kMatch) return static_cast<std::int64_t>(frame);
    }
    return -1;
  }

  // The frame of the file just after the last one `recorded` holds, and the
  // first one it holds; -1 when it holds none.
  std::int64_t EndOfLastHeard(const std::vector<std::int16_t>& recorded) const {
    for (std::size_t i = recorded.size(); i >= kMatch; --i) {
      const std::int64_t frame = Find(recorded, i - kMatch);
      if (frame >= 0) return frame + static_cast<std::int64_t>(kMatch);
      // Noise lies above the silence around it almost everywhere: skip quiet stretches fast.
      while (i > kMatch && std::abs(int{recorded[i - 1]}) < kQuiet && std::abs(int{recorded[i - 2]}) < kQuiet) --i;
    }
    return -1;
  }
  std::int64_t FirstHeard(const std::vector<std::int16_t>& recorded) const {
    for (std::size_t i = 0; i + kMatch <= recorded.size(); ++i) {
      if (std::abs(int{recorded[i]}) < kQuiet) continue;
      const std::int64_t frame = Find(recorded, i);
      if (frame >= 0) return frame;
    }
    return -1;
  }

 private:
  static constexpr std::size_t kMatch = 256;
  static constexpr int kQuiet = 64;

  QString path_;
  std::vector<std::int16_t> left_;
};

// The engine on a PulseAudio server of the test's own, which the test ends
// (as a restart of the desktop's sound does, or a crash) and starts again.
class EnginePulseServerGone : public ::testing::TestWithParam<test::PrivatePulseServer::Ending> {
 protected:
  void SetUp() override {
    if (std::getenv("ZEFO_TEST_PULSE") == nullptr) GTEST_SKIP() << "ZEFO_TEST_PULSE names no PulseAudio server";
    ASSERT_TRUE(server_.Start());
    environment_.Set("PULSE_SERVER", server_.Address().toUtf8().constData());
    environment_.Set("SDL_AUDIODRIVER", "pulseaudio");
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_EQ(engine::Engine::Instance().ActiveOutput(), Kind::Pulse);
    ASSERT_TRUE(BASS_SetVolume(100));
    notice_ = AddOutputNotice(&EnginePulseServerGone::Noticed, this);
  }
  void TearDown() override {
    RemoveOutputNotice(notice_);
    BASS_Free();
  }

  std::string Address() const { return server_.Address().toStdString(); }
  std::string Sink() const { return server_.Sink().toStdString(); }

  // OutputHeard() as each notice found it.
  std::vector<bool> Told() {
    std::lock_guard lock(toldMutex_);
    return told_;
  }

  test::PrivatePulseServer server_{test::NewTempDir("pulse")};
  test::ScopedEnvironment environment_;

 private:
  static void Noticed(void* self) {
    auto& test = *static_cast<EnginePulseServerGone*>(self);
    std::lock_guard lock(test.toldMutex_);
    test.told_.push_back(OutputHeard());
  }

  std::uint32_t notice_ = 0;
  std::mutex toldMutex_;
  std::vector<bool> told_;
};

INSTANTIATE_TEST_SUITE_P(Endings, EnginePulseServerGone,
                         ::testing::Values(test::PrivatePulseServer::Ending::Terminated,
                                           test::PrivatePulseServer::Ending::Killed),
                         [](const auto& p) { return std::string(test::EndingName(p.param)); });

// What the server held and had not played is lost with it: the stream
// stands at what was heard last, and a resume on the next server plays on
// from there, as after a pause.
TEST_P(EnginePulseServerGone, TheStreamGoesOnFromWhatWasHeardLast) {
  const NoiseFile noise(20);
  const HSTREAM stream = test::OpenStream(noise.Path());
  ASSERT_NE(stream, 0u);
  std::uint64_t held = 0;
  std::int64_t lastHeard = -1;
  {
    test::SinkTape tape(Address(), Sink());
    ASSERT_TRUE(tape.Ok()) << tape.Error();
    ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
    ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) > 1.5; }));
    ASSERT_TRUE(server_.Stop(GetParam()));
    ASSERT_TRUE(test::WaitUntil([] { return !OutputHeard(); }));
    held = BASS_ChannelGetPosition(stream);
    ASSERT_TRUE(test::WaitUntil([&] { return !tape.Recording(); }));
    lastHeard = noise.EndOfLastHeard(tape.Left());
  }
  ASSERT_GE(lastHeard, NoiseFile::kRate);
  // The position is what was heard, to a few ms, and stands.
  EXPECT_NEAR(static_cast<double>(held / test::FrameBytes(stream)), static_cast<double>(lastHeard),
              NoiseFile::kRate * 0.03);
  EXPECT_TRUE(BASS_ChannelPause(stream));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  EXPECT_EQ(Told(), std::vector<bool>{false});

  ASSERT_TRUE(server_.Start());
  ASSERT_TRUE(test::WaitUntil([] { return OutputHeard(); }));
  EXPECT_EQ(Told(), (std::vector<bool>{false, true}));
  test::SinkTape tape(Address(), Sink());
  ASSERT_TRUE(tape.Ok()) << tape.Error();
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  ASSERT_TRUE(BASS_ChannelResume(stream));
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(stream) > 2.5; }));
  const std::int64_t firstHeard = noise.FirstHeard(tape.Left());
  ASSERT_GE(firstHeard, 0) << "nothing of the file was heard on the new server";
  // Neither a gap nor a repeat that an ear could tell.
  EXPECT_NEAR(static_cast<double>(firstHeard - lastHeard) * 1000 / NoiseFile::kRate, 0.0, 30.0);
  BASS_StreamFree(stream);
}

// The server ending under a playing stream leaves the engine answering:
// nothing is heard while there is no server, and positions stand; once a
// server answers again, within a second the stream plays on by itself, from
// where it stood, at the volume set meanwhile, and new streams play.
TEST_P(EnginePulseServerGone, PlayingGoesOnOnceTheServerIsBack) {
  const HSTREAM first = test::OpenStream(test::Fixture("tone_44k_stereo_16_60s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(first, false, 0));
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(first) > 0.5; }));

  ASSERT_TRUE(server_.Stop(GetParam()));
  ASSERT_TRUE(test::WaitUntil([] { return !OutputHeard(); }));
  const std::uint64_t held = BASS_ChannelGetPosition(first);
  EXPECT_TRUE(BASS_SetVolume(50));
  const HSTREAM meanwhile = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  EXPECT_FALSE(BASS_StreamPlay(meanwhile, false, 0)) << "no server, no device";
  EXPECT_EQ(BASS_ChannelGetPosition(meanwhile), 0u);
  EXPECT_TRUE(BASS_StreamFree(meanwhile));
  EXPECT_EQ(BASS_ChannelGetPosition(first), held);

  // Timed from before the start: the engine may connect while Start waits for the answer.
  const auto back = std::chrono::steady_clock::now();
  ASSERT_TRUE(server_.Start());
  ASSERT_TRUE(test::WaitUntil([&] { return BASS_ChannelGetPosition(first) > held; }, milliseconds(1000)))
      << "the stream does not go on";
  const float goneOn = BASS_ChannelBytes2Seconds(first, BASS_ChannelGetPosition(first) - held);
  EXPECT_LE(goneOn, std::chrono::duration<float>(std::chrono::steady_clock::now() - back).count() + 0.01f)
      << "from where it stood";
  EXPECT_TRUE(OutputHeard());

  test::SinkTape tape(Address(), Sink());
  ASSERT_TRUE(tape.Ok()) << tape.Error();
  const double from = test::PositionSeconds(first);
  ASSERT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(first) > from + 0.5; }));
  const std::vector<std::int16_t> heard = tape.Left();
  const auto loud = std::count_if(heard.begin(), heard.end(), [](std::int16_t s) { return std::abs(int{s}) > 1000; });
  ASSERT_GT(loud, test::SinkTape::kRate / 10) << "nothing heard";
  const auto peak = std::max_element(heard.begin(), heard.end(),
                                     [](std::int16_t a, std::int16_t b) { return std::abs(int{a}) < std::abs(int{b}); });
  // The tone is at half of full scale; half the volume halves it again.
  EXPECT_NEAR(std::abs(int{*peak}), 8192, 800) << "the volume set while no server answered";
  BASS_StreamFree(first);

  const HSTREAM again = test::OpenStream(test::Fixture("tone_44k_stereo_16_5s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(again, false, 0));
  EXPECT_TRUE(test::WaitUntil([&] { return test::PositionSeconds(again) > 0.3; }));
  BASS_StreamFree(again);
}

}  // namespace
}  // namespace zefo
