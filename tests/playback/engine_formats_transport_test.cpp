// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC and Opus under the player's transport on the real engine: labelled
// with their exact durations, the segment loop holds and jumps back, and at
// the end of the track the next entry plays.

#include "engine_support.h"
#include "test_env.h"
#include "transport_harness.h"

#include <QFile>

namespace zefo::test {
namespace {

class FormatsTransport : public TransportTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { AddEntries({QFile::encodeName(Fixture(GetParam())), MakeTone("next.wav", 1)}); }
};

TEST_P(FormatsTransport, IsLabelledWithItsLengthAndAdvancesAtItsEnd) {
  EXPECT_TRUE(playlist_.Label(0).endsWith(", 00:05")) << playlist_.Label(0).toStdString();
  playlist_.Select(0);
  transport_.PlaySelected();
  ASSERT_TRUE(transport_.IsPlaying());
  EXPECT_EQ(transport_.PositionBar().Maximum(), 5);
  RunToEnd();
  transport_.Tick();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_TRUE(transport_.IsPlaying());
}

TEST_P(FormatsTransport, TheSegmentLoopJumpsBackToItsStart) {
  transport_.SetSegmentDialog([](const SegmentProposal& proposal) {
    return SegmentChoice{proposal.onOff, 1.0, 2.0};
  });
  PlayAndPauseAt(3);
  transport_.ToggleSegmentLoop();
  ASSERT_TRUE(transport_.SegmentLoopOn());
  transport_.PositionTimer().stop();
  EXPECT_GE(StreamSeconds(transport_.Stream()), 0.99);
  BASS_ChannelPause(transport_.Stream());
  Seek(3.6);  // the first second past the segment
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 1);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 1.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Files, FormatsTransport, ::testing::Values("tone_5s.flac", "tone_5s.opus"),
                         [](const auto& p) { return ParamName(p.param); });

}  // namespace
}  // namespace zefo::test
