// SPDX-License-Identifier: GPL-3.0-or-later
// Playback on SDL's dummy driver, which consumes sound in real time.

#include "engine_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zefo {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using test::Fixture;
using test::PositionSeconds;
using test::WaitUntil;

// Drives streams through play, pause, resume, seek, stop and free on a running device and checks
// the reported position against real time. The EnginePlayback fixture opens the device for each
// test and keeps the current handle, so that the stream is freed before the device closes. The
// tests poll with WaitUntil until the position gets somewhere, act, and then check that it holds,
// moves on or ends exactly at the stream's length. The EngineLifecycle tests do without the
// fixture because they open and close the device themselves and must start with none open. Elapsed
// time comes from the steady clock, so a change of the system time cannot disturb it.
double SecondsSince(steady_clock::time_point start) {
  return std::chrono::duration<double>(steady_clock::now() - start).count();
}

class EnginePlayback : public ::testing::Test {
 protected:
  // The buffer of 2000 ms is much longer than the 0.5 s allowed after a resume, so a position that
  // counted decoded sound instead of heard sound would stand out.
  void SetUp() override {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    BASS_Start();
    BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
  }
  // Runs even when an ASSERT has left the test early, so neither the stream nor the device reaches
  // the next test.
  void TearDown() override {
    BASS_StreamFree(stream_);
    BASS_Free();
  }
  // Uses EXPECT because ASSERT needs a function returning void, so the handle comes back even
  // after a failure. It overwrites stream_: a test that calls it again must free the earlier
  // stream first.
  HSTREAM Play(const char* fixture) {
    stream_ = test::OpenStream(Fixture(fixture));
    EXPECT_NE(stream_, 0u);
    EXPECT_TRUE(BASS_StreamPlay(stream_, false, 0));
    return stream_;
  }

  // The handle TearDown frees, 0 for none. A test that frees it itself sets it back to 0.
  HSTREAM stream_ = 0;
};

// Every rate plays at its own speed on the 44100 Hz device: after about a
// second of wall-clock time, about a second of the stream has been heard.
class EnginePlaybackSpeed : public EnginePlayback, public ::testing::WithParamInterface<const char*> {};

// Waiting for the first 0.05 s keeps the device's start-up time out of the measurement.
TEST_P(EnginePlaybackSpeed, PositionAdvancesInRealTime) {
  const HSTREAM stream = Play(GetParam());
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.05; }));
  const double start_position = PositionSeconds(stream);
  const auto start = steady_clock::now();
  std::this_thread::sleep_for(milliseconds(1200));
  // For 1.2 s elapsed, between 0.9 and 1.55 s must have been heard. A 22050 Hz file sent to the
  // 44100 Hz device without resampling would advance about 2.4 s and fail.
  const double heard = PositionSeconds(stream) - start_position;
  const double elapsed = SecondsSince(start);
  EXPECT_GT(heard, elapsed * 0.75) << "elapsed " << elapsed;
  EXPECT_LT(heard, elapsed * 1.25 + 0.05) << "elapsed " << elapsed;
}

// Rates run from 8000 to 48000 Hz. Each file lasts at least 3 s, so the position does not stop at
// the end during the measurement.
INSTANTIATE_TEST_SUITE_P(Rates, EnginePlaybackSpeed,
                         ::testing::Values("tone_44k_stereo_16_5s.wav", "tone_22k_mono_16_3s.wav",
                                           "tone_48k_stereo_24_3s.wav", "mono_22k_3s.ogg", "mpeg25_8k_3s.mp3",
                                           "vbr_noxing_60s.mp3", "mono_22k_3s.flac", "tone_48k_24_3s.flac",
                                           "tone_5s.opus", "mono_22k_3s.opus"),
                         [](const auto& p) { return test::ParamName(p.param); });

TEST_F(EnginePlayback, PauseHoldsThePositionAndResumeGoesOn) {
  const HSTREAM stream = Play("tone_44k_stereo_16_60s.wav");
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.3; }));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  // Pausing a paused stream reports failure, as does resuming a running one below.
  EXPECT_FALSE(BASS_ChannelPause(stream));
  const std::uint64_t held = BASS_ChannelGetPosition(stream);
  std::this_thread::sleep_for(milliseconds(400));
  // Exact equality, since not even one frame may be counted while paused.
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);

  ASSERT_TRUE(BASS_ChannelResume(stream));
  EXPECT_FALSE(BASS_ChannelResume(stream));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) > held; }, milliseconds(3000)));
  // Going on from where it stood, not from where the decoder had got to.
  EXPECT_LT(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream) - held), 0.5f);
}

TEST_F(EnginePlayback, SeekTakesEffectAtOnce) {
  const HSTREAM stream = Play("vbr_noxing_60s.mp3");
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.2; }));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 30.0f)));
  // Read straight after the seek, before the output has had time to play up to the new place. The
  // 0.1 s covers what may be heard in between.
  EXPECT_NEAR(PositionSeconds(stream), 30.0, 0.1);
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 30.3; }, milliseconds(3000)));
  EXPECT_LT(PositionSeconds(stream), 31.5);

  // Seeking while paused: the position moves there and stays.
  ASSERT_TRUE(BASS_ChannelPause(stream));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 10.0f)));
  std::this_thread::sleep_for(milliseconds(300));
  // Nothing plays here, so the tolerance is only 1 ms, about 44 frames at 44100 Hz.
  EXPECT_NEAR(PositionSeconds(stream), 10.0, 0.001);
  ASSERT_TRUE(BASS_ChannelResume(stream));
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 10.2; }, milliseconds(3000)));
  EXPECT_LT(PositionSeconds(stream), 11.0);

  // Four bytes are one 16-bit stereo frame, the smallest whole step past the end, and a seek there
  // is refused.
  EXPECT_FALSE(BASS_ChannelSetPosition(stream, BASS_StreamGetLength(stream) + 4));
}

// FLAC and Opus pause, resume, seek and end as the other formats do.
class EngineFormatPlayback : public EnginePlayback, public ::testing::WithParamInterface<const char*> {};

// Goes through one stream's life in order: pause, resume, a seek to the middle, then a seek close
// to the end so that the end comes within the waiting time.
TEST_P(EngineFormatPlayback, PausesSeeksAndEndsAtItsLength) {
  const HSTREAM stream = Play(GetParam());
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.2; }));
  ASSERT_TRUE(BASS_ChannelPause(stream));
  const std::uint64_t held = BASS_ChannelGetPosition(stream);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  ASSERT_TRUE(BASS_ChannelResume(stream));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) > held; }, milliseconds(3000)));
  EXPECT_LT(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream) - held), 0.5f);

  ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 30.0f)));
  EXPECT_NEAR(PositionSeconds(stream), 30.0, 0.1);
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 30.2; }, milliseconds(3000)));
  EXPECT_LT(PositionSeconds(stream), 31.5);

  const std::uint64_t length = BASS_StreamGetLength(stream);
  // At 44100 Hz stereo 0.4 s are 17640 frames or 70560 bytes. The position must then reach the
  // length exactly, not just come near it.
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length - BASS_ChannelSeconds2Bytes(stream, 0.4f)));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) == length; }, milliseconds(3000)));
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), length);
  EXPECT_EQ(BASS_StreamGetLength(stream), length);
  // A stream that has played out no longer counts as playing, so there is nothing to pause.
  EXPECT_FALSE(BASS_ChannelPause(stream));
}

// The test seeks to 30 s, so a file added here must be clearly longer than that.
INSTANTIATE_TEST_SUITE_P(Files, EngineFormatPlayback,
                         ::testing::Values("tone_60s.flac", "noseektable_60s.flac", "tone_60s.opus"),
                         [](const auto& p) { return test::ParamName(p.param); });

TEST_F(EnginePlayback, APlayedOutStreamStaysAtItsEnd) {
  const HSTREAM stream = Play("truncated.wav");  // about 0.57 s
  const std::uint64_t length = BASS_StreamGetLength(stream);
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) == length; }));
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), length);
  EXPECT_GE(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetPosition(stream)), 0.0f);
  EXPECT_FALSE(BASS_ChannelPause(stream));

  // Moved back, it plays on from there; played again, from the beginning.
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length / 2 / 4 * 4));
  // Halving the length may land inside a 4-byte frame, so it is rounded down: 100004 / 2 = 50002
  // becomes 50000.
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) > length / 2 / 4 * 4; }));
  // The position was past the middle, about 0.28 s, so a value below 0.1 s shows that playing went
  // back to the start.
  ASSERT_TRUE(BASS_StreamPlay(stream, false, 0));
  EXPECT_LT(PositionSeconds(stream), 0.1);
}

// An Info header that promises more frames than the file holds is not
// believed: the length is what really plays, and the position reaches it.
TEST_F(EnginePlayback, AHeaderThatPromisesTooMuchIsNotBelieved) {
  // In an Info header the name is followed by 4 bytes of flags and a 4-byte big-endian frame
  // count, so offsets 10 and 11 are the count's low bytes. A count of 193 would become 393, stored
  // as 0x01 0x89. The casts to unsigned char keep bytes from 0x80 up from being sign-extended.
  QByteArray bytes = test::ReadFile(Fixture("cbr128_5s.mp3"));
  const qsizetype info = bytes.indexOf("Info");
  ASSERT_GT(info, 0);
  const auto frames = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[info + 10]) << 8 |
                                                 static_cast<unsigned char>(bytes[info + 11]));
  bytes[info + 10] = static_cast<char>((frames + 200) >> 8);
  bytes[info + 11] = static_cast<char>((frames + 200) & 0xFF);
  const QString path = test::NewTempDir("promise") + "/promise.mp3";
  test::WriteFile(path, bytes);

  // Stored in stream_ directly because Play takes only fixture names, and TearDown still has to
  // free it.
  stream_ = test::OpenStream(path);
  ASSERT_NE(stream_, 0u);
  const std::uint64_t length = BASS_StreamGetLength(stream_);
  // The untouched file serves as the yardstick. Two frames of 1152 samples at 4 bytes allow a
  // difference of 9216 bytes.
  const HSTREAM original = test::OpenStream(Fixture("cbr128_5s.mp3"));
  // Not trimmed by the header's encoder delay: two frames longer at most.
  EXPECT_NEAR(static_cast<double>(length), static_cast<double>(BASS_StreamGetLength(original)), 2 * 1152 * 4);
  BASS_StreamFree(original);
  EXPECT_EQ(length, static_cast<std::uint64_t>(test::DecodedFrames(path)) * 4);
  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream_, length - BASS_ChannelSeconds2Bytes(stream_, 0.3f)));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream_) == length; }));
  EXPECT_EQ(BASS_StreamGetLength(stream_), length);
}

TEST_F(EnginePlayback, MpegStreamEndsAtTheLengthItReported) {
  const HSTREAM stream = Play("mpeg25_8k_3s.mp3");
  const std::uint64_t length = BASS_StreamGetLength(stream);
  // 16-bit mono at 8000 Hz takes 16000 bytes a second, so this starts 8000 bytes before the end.
  // The length must read the same after the end as before playing.
  ASSERT_TRUE(BASS_ChannelSetPosition(stream, length - BASS_ChannelSeconds2Bytes(stream, 0.5f)));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) == length; }, milliseconds(5000)));
  EXPECT_EQ(BASS_StreamGetLength(stream), length);
}

TEST_F(EnginePlayback, FreeingAPlayingStreamStopsItAtOnce) {
  for (const char* file : {"tone_44k_stereo_16_60s.wav", "vbr_noxing_60s.mp3", "tone_60s.ogg", "tone_60s.flac",
                           "tone_60s.opus"}) {
    const HSTREAM stream = Play(file);
    ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.1; }));
    const auto start = steady_clock::now();
    // Freeing must not wait for buffered sound to play out, which could take up to the 2 s set in
    // SetUp.
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_LT(SecondsSince(start), 1.0);
    // A freed handle has no position, and the call answers with all bits set.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), static_cast<std::uint64_t>(-1));
  }
  // The loop has already freed the last stream, so TearDown gets no stale handle.
  stream_ = 0;
}

TEST_F(EnginePlayback, VolumeReadsBackWhatWasSet) {
  // Expects that nothing in this process has set the volume before.
  EXPECT_EQ(BASS_GetVolume(), 100u);
  for (const std::uint32_t v : {0u, 37u, 100u, 1u}) {
    EXPECT_TRUE(BASS_SetVolume(v));
    EXPECT_EQ(BASS_GetVolume(), v);
  }
  // 100 is the upper limit. The refused value leaves the last accepted one, 1, in place.
  EXPECT_FALSE(BASS_SetVolume(101));
  EXPECT_EQ(BASS_GetVolume(), 1u);
}

TEST_F(EnginePlayback, StopHaltsTheOutputAndStartGoesOn) {
  const HSTREAM stream = Play("tone_44k_stereo_16_60s.wav");
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.2; }));
  // This halts the whole output and not the stream, so BASS_Start alone brings the sound back,
  // without a BASS_ChannelResume.
  ASSERT_TRUE(BASS_Stop());
  const std::uint64_t held = BASS_ChannelGetPosition(stream);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  ASSERT_TRUE(BASS_Start());
  EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream) > held; }, milliseconds(3000)));
}

TEST(EngineLifecycle, StreamsPlayOnlyBetweenInitAndFree) {
  EXPECT_EQ(BASS_GetVersion(), 2u);
  // Without a device there is no volume to read, which is reported as -1 in unsigned form, and
  // setting one fails.
  EXPECT_EQ(BASS_GetVolume(), static_cast<std::uint32_t>(-1));
  EXPECT_FALSE(BASS_SetVolume(50));
  // Measuring needs no device.
  const HSTREAM stream = test::OpenStream(Fixture("cbr128_5s.mp3"));
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(BASS_StreamGetLength(stream), 220500u * 4);
  EXPECT_FALSE(BASS_StreamPlay(stream, false, 0));

  // Device 2 is refused, and so is a second BASS_Init while device 1 is open.
  EXPECT_FALSE(BASS_Init(2, 44100, 0, nullptr, nullptr));
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  // The stream was created before the device was opened and is playable all the same.
  EXPECT_TRUE(BASS_StreamPlay(stream, false, 0));
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.1; }));
  EXPECT_TRUE(BASS_Free());
  EXPECT_FALSE(BASS_Free());
  // BASS_Free closes the device but leaves the stream: its handle stays valid, its position stands
  // still, and it plays again after the next BASS_Init.
  const std::uint64_t held = BASS_ChannelGetPosition(stream);
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(BASS_ChannelGetPosition(stream), held);
  EXPECT_FALSE(BASS_StreamPlay(stream, false, 0));

  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_TRUE(BASS_StreamPlay(stream, false, 0));
  EXPECT_TRUE(WaitUntil([&] { return PositionSeconds(stream) > 0.1; }));
  EXPECT_TRUE(BASS_StreamFree(stream));
  EXPECT_TRUE(BASS_Free());
}

TEST(EngineLifecycle, InitFailsWithoutASoundDevice) {
  // A driver list with nothing usable in it: no server, no device.
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  ::setenv("PULSE_SERVER", "unix:/nonexistent/zefo-test/native", 1);
  // The failed attempt must leave no half-open device behind: the volume still reads -1, and the
  // next BASS_Init succeeds.
  EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_GetVolume(), static_cast<std::uint32_t>(-1));
  ::setenv("SDL_AUDIODRIVER", "pulseaudio,dummy", 1);
  // PULSE_SERVER still names a socket that does not exist, so the dummy driver, second in the
  // list, is the one that opens.
  EXPECT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_TRUE(BASS_Free());
}

}  // namespace
}  // namespace zefo
