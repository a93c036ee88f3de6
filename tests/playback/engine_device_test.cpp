// SPDX-License-Identifier: GPL-3.0-or-later
// The output device is open only while something plays: on SDL's dummy
// driver, with a short idle delay so that the tests need not wait long.

#include "engine_support.h"
#include "engine/engine.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zefo {
namespace {

using std::chrono::milliseconds;
using test::Fixture;
using test::PositionSeconds;
using test::WaitUntil;

// Drives streams through the BASS calls and checks when the engine's output device opens and
// closes. The open state is read straight from the engine singleton, which outlives each test, so
// the fixture shortens the idle delay before every test and sets three seconds again afterwards.
// Opening is expected as soon as the call that causes it returns. Closing while idle comes after
// the delay and is therefore polled with WaitUntil.
bool DeviceOpen() { return engine::Engine::Instance().DeviceOpen(); }

class EngineDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Instance().SetIdleDelay(milliseconds(100));
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    BASS_Start();
    BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
  }
  void TearDown() override {
    // Freeing handle 0 only returns false, so a test that opened nothing or cleared stream_ can
    // end here too.
    BASS_StreamFree(stream_);
    BASS_Free();
    engine::Engine::Instance().SetIdleDelay(std::chrono::seconds(3));
  }

  HSTREAM stream_ = 0;
};

TEST_F(EngineDevice, ClosesWhileIdleAndOpensAgainToPlay) {
  // The device has to be seen closed first, or the check after creating the stream would prove
  // nothing.
  ASSERT_TRUE(WaitUntil([] { return !DeviceOpen(); }));
  stream_ = test::OpenStream(Fixture("tone_44k_stereo_16_60s.wav"));
  ASSERT_NE(stream_, 0u);
  EXPECT_FALSE(DeviceOpen());  // creating a stream plays nothing

  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  EXPECT_TRUE(DeviceOpen());
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream_) > 0.5; }));
  // Playing keeps it open well past the idle delay.
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_TRUE(DeviceOpen());
}

TEST_F(EngineDevice, PausedTheDeviceClosesAndResumingGoesOnFromThere) {
  stream_ = test::OpenStream(Fixture("tone_44k_stereo_16_60s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream_) > 0.3; }));
  ASSERT_TRUE(BASS_ChannelPause(stream_));
  // Read after the pause, so that any later change would come from closing the device.
  const std::uint64_t held = BASS_ChannelGetPosition(stream_);
  ASSERT_TRUE(WaitUntil([] { return !DeviceOpen(); }));
  EXPECT_EQ(BASS_ChannelGetPosition(stream_), held);

  ASSERT_TRUE(BASS_ChannelResume(stream_));
  EXPECT_TRUE(DeviceOpen());
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream_) > held; }, milliseconds(3000)));
  // Progress alone would also pass if resuming had skipped ahead, so the distance from the held
  // position is bounded too.
  EXPECT_LT(BASS_ChannelBytes2Seconds(stream_, BASS_ChannelGetPosition(stream_) - held), 0.5f);

  // Seeking acts on a device opened again, too.
  ASSERT_TRUE(BASS_ChannelPause(stream_));
  ASSERT_TRUE(WaitUntil([] { return !DeviceOpen(); }));
  ASSERT_TRUE(BASS_ChannelSetPosition(stream_, BASS_ChannelSeconds2Bytes(stream_, 20.0f)));
  ASSERT_TRUE(BASS_ChannelResume(stream_));
  // A lost seek would stay near the paused position, far below 20 s, and run into the timeout.
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream_) > 20.2; }, milliseconds(3000)));
  EXPECT_LT(PositionSeconds(stream_), 21.0);
}

TEST_F(EngineDevice, AStreamThatPlayedOutPlaysAgainWhenMovedBack) {
  stream_ = test::OpenStream(Fixture("truncated.wav"));  // about 0.57 s
  const std::uint64_t length = BASS_StreamGetLength(stream_);
  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  ASSERT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream_) == length; }));
  ASSERT_TRUE(WaitUntil([] { return !DeviceOpen(); }));

  // Rounds down to a whole 4-byte frame of 16-bit stereo: a length of 100004 gives 50002, then
  // 50000.
  const std::uint64_t middle = length / 2 / 4 * 4;
  ASSERT_TRUE(BASS_ChannelSetPosition(stream_, middle));
  // No second play call is made: moving the position back is enough to open the device and run to
  // the end again.
  EXPECT_TRUE(DeviceOpen());
  EXPECT_TRUE(WaitUntil([&] { return BASS_ChannelGetPosition(stream_) == length; }));
}

TEST_F(EngineDevice, StopClosesItAndStartOpensItForWhatPlays) {
  stream_ = test::OpenStream(Fixture("tone_44k_stereo_16_60s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream_) > 0.2; }));
  ASSERT_TRUE(BASS_Stop());
  const std::uint64_t held = BASS_ChannelGetPosition(stream_);
  ASSERT_TRUE(WaitUntil([] { return !DeviceOpen(); }));
  EXPECT_EQ(BASS_ChannelGetPosition(stream_), held);
  // Playing while stopped leaves the device closed until the start.
  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  EXPECT_FALSE(DeviceOpen());
  ASSERT_TRUE(BASS_Start());
  EXPECT_TRUE(DeviceOpen());
  EXPECT_TRUE(WaitUntil([&] { return PositionSeconds(stream_) > 0.2; }, milliseconds(3000)));
}

TEST_F(EngineDevice, FreeingTheLastStreamLetsItClose) {
  stream_ = test::OpenStream(Fixture("tone_44k_stereo_16_60s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(stream_, false, 0));
  ASSERT_TRUE(WaitUntil([&] { return PositionSeconds(stream_) > 0.1; }));
  ASSERT_TRUE(BASS_StreamFree(stream_));
  // Cleared so that TearDown does not pass the freed handle on again.
  stream_ = 0;
  EXPECT_TRUE(WaitUntil([] { return !DeviceOpen(); }));
  EXPECT_TRUE(BASS_Free());
  EXPECT_FALSE(DeviceOpen());
}

}  // namespace
}  // namespace zefo
