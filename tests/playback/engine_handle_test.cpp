// SPDX-License-Identifier: GPL-3.0-or-later
// Handles: 0 and freed handles fail without effect, handles are never
// reused, and streams can be probed from several threads at once.

#include "engine_support.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace zefo {
namespace {

using test::Fixture;

// Checks stream handles over their life: calls on dead ones fail, new ones keep growing, and eight
// threads can open, measure and free streams while another one plays. Failure shows as false, as a
// negative time or, for 64-bit results, as all bits set, which is kBad. The fixture puts each test
// between BASS_Init and BASS_Free.
constexpr std::uint64_t kBad = static_cast<std::uint64_t>(-1);

void ExpectEveryCallFails(HSTREAM handle) {
  BASS_CHANNELINFO info;
  // A marker value: the failed call must leave the caller's struct as it was.
  info.freq = 12345;
  EXPECT_FALSE(BASS_ChannelGetInfo(handle, &info));
  EXPECT_EQ(info.freq, 12345u);
  EXPECT_EQ(BASS_StreamGetLength(handle), kBad);
  EXPECT_FALSE(BASS_StreamPlay(handle, false, 0));
  EXPECT_FALSE(BASS_ChannelPause(handle));
  EXPECT_FALSE(BASS_ChannelResume(handle));
  EXPECT_EQ(BASS_ChannelGetPosition(handle), kBad);
  EXPECT_FALSE(BASS_ChannelSetPosition(handle, 0));
  // One second of 44.1 kHz 16-bit stereo is 44100 * 4 = 176400 bytes, so a live stream of that
  // format would give 1.0 here.
  EXPECT_LT(BASS_ChannelBytes2Seconds(handle, 176400), 0.0f);
  EXPECT_EQ(BASS_ChannelSeconds2Bytes(handle, 1.0f), kBad);
  EXPECT_FALSE(BASS_StreamFree(handle));
}

class EngineHandle : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr)); }
  void TearDown() override { BASS_Free(); }
};

TEST_F(EngineHandle, ZeroAndFreedHandlesFailWithoutEffect) {
  SCOPED_TRACE("handle 0");
  ExpectEveryCallFails(0);

  const HSTREAM playing = test::OpenStream(Fixture("tone_44k_stereo_16_5s.wav"));
  ASSERT_NE(playing, 0u);
  ASSERT_TRUE(BASS_StreamPlay(playing, false, 0));
  const HSTREAM probe = test::OpenStream(Fixture("cbr128_5s.mp3"));
  ASSERT_NE(probe, 0u);
  // This stream is freed in the middle of playing, the next one without ever having been started.
  ASSERT_TRUE(BASS_StreamFree(playing));
  ASSERT_TRUE(BASS_StreamFree(probe));
  {
    SCOPED_TRACE("freed playing stream");
    ExpectEveryCallFails(playing);
  }
  {
    SCOPED_TRACE("freed probe");
    ExpectEveryCallFails(probe);
  }
  // Other streams are untouched by calls on dead handles.
  const HSTREAM other = test::OpenStream(Fixture("tone_5s.ogg"));
  ASSERT_NE(other, 0u);
  ExpectEveryCallFails(playing);
  // Five seconds at 44100 Hz are 220500 frames of 4 bytes each.
  EXPECT_EQ(BASS_StreamGetLength(other), 220500u * 4);
  EXPECT_EQ(BASS_ChannelGetPosition(other), 0u);
  BASS_StreamFree(other);
}

TEST_F(EngineHandle, HandlesAreNeverReused) {
  std::set<HSTREAM> seen;
  HSTREAM last = 0;
  for (int i = 0; i < 500; ++i) {
    const HSTREAM stream = test::OpenStream(Fixture(i % 2 ? "tone_5s.ogg" : "cbr128_5s.mp3"));
    ASSERT_NE(stream, 0u);
    EXPECT_GT(stream, last);
    EXPECT_TRUE(seen.insert(stream).second);
    last = stream;
    // Every third stream stays open, so new handles are given out both beside live streams and
    // after freed ones.
    if (i % 3 != 0) BASS_StreamFree(stream);
  }
  // Failed opens take no handle away from a later stream, and reuse none.
  EXPECT_EQ(test::OpenStream(Fixture("random_bytes.mp3")), 0u);
  const HSTREAM after = test::OpenStream(Fixture("tone_5s.ogg"));
  EXPECT_GT(after, last);
}

// The playlist measures entries on worker threads while a track plays.
TEST_F(EngineHandle, ProbesFromManyThreadsWhilePlaying) {
  const HSTREAM playing = test::OpenStream(Fixture("tone_44k_stereo_16_60s.wav"));
  ASSERT_TRUE(BASS_StreamPlay(playing, false, 0));

  struct Probe {
    const char* file;
    std::uint64_t bytes;
  };
  const std::vector<Probe> probes = {
      {"cbr128_5s.mp3", 0}, {"vbr_noxing_60s.mp3", 0}, {"tone_5s.ogg", 0}, {"tone_22k_mono_16_3s.wav", 0}};
  std::vector<QByteArray> paths;
  // Measured on one thread beforehand, so a different length later points to the concurrent calls.
  // The threads only read this list and the paths.
  std::vector<std::uint64_t> expected;
  for (const Probe& p : probes) {
    paths.push_back(test::PathBytes(Fixture(p.file)));
    const HSTREAM s = BASS_StreamCreateFile(false, paths.back().constData(), 0, 0, 0);
    expected.push_back(BASS_StreamGetLength(s));
    BASS_StreamFree(s);
  }

  std::atomic<int> wrong{0};
  // Each thread appends to its own inner list and the outer one keeps its size, so no lock is
  // needed.
  std::vector<std::vector<HSTREAM>> handles(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < handles.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        // Neighbouring threads start on different files, while threads 0 and 4 start on the same
        // one.
        const std::size_t k = (t + static_cast<std::size_t>(i)) % paths.size();
        const HSTREAM s = BASS_StreamCreateFile(false, paths[k].constData(), 0, 0, 0);
        // The conditions run from left to right, so the stream is freed only after its length has
        // been read.
        if (s == 0 || BASS_StreamGetLength(s) != expected[k] ||
            BASS_ChannelBytes2Seconds(s, BASS_StreamGetLength(s)) <= 0.0f || !BASS_StreamFree(s)) {
          ++wrong;
        }
        handles[t].push_back(s);
        // Pausing and resuming the playing stream from another thread too.
        if (t == 0 && i % 10 == 0) {
          BASS_ChannelPause(playing);
          BASS_ChannelResume(playing);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  std::set<HSTREAM> unique;
  for (const auto& list : handles) unique.insert(list.begin(), list.end());
  // 8 threads with 100 opens each; a handle given out twice, even to different threads, would make
  // the set smaller.
  EXPECT_EQ(unique.size(), 800u);
  EXPECT_TRUE(BASS_StreamFree(playing));
}

}  // namespace
}  // namespace zefo
