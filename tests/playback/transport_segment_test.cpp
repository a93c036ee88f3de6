// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport_harness.h"

#include "test_env.h"

#include <QFile>

#include <optional>

namespace zefo::test {
namespace {

// Drives the transport's segment loop with a canned dialog answer in place of a real dialog. The
// fixture supplies two entries with shuffle on, and a test brings the transport to a stopped,
// paused or playing state before calling ToggleSegmentLoop, since that state decides between a
// message, the dialog and switching the loop off. Where playback positions matter, the test stops
// the position timer and calls Tick itself, so that no timer tick comes between a seek and its
// check.
class SegmentLoop : public TransportTest {
 protected:
  void SetUp() override {
    AddEntries({QFile::encodeName(Fixture("tone_44k_stereo_16_5s.wav")), MakeTone("next.wav", 1)});
    // Shuffle starts on so that a test can tell a loop that was switched on, which clears it, from
    // a refused or declined one, which leaves it.
    transport_.SetShuffle(true);
  }
  // The dialog: records what it was shown and answers `answer`, or accepts
  // the proposal as it stands.
  void AnswerDialog(std::optional<SegmentChoice> answer) {
    // The answer is captured by value because the callback runs after AnswerDialog has returned.
    transport_.SetSegmentDialog([this, answer](const SegmentProposal& proposal) {
      shown_ = proposal;
      timerRanWhileOpen_ = transport_.PositionTimer().isActive();
      if (answer) return *answer;
      return SegmentChoice{proposal.onOff, double(proposal.first), double(proposal.life)};
    });
  }

  std::optional<SegmentProposal> shown_;
  // Starts true, so a check for false passes only if the dialog really opened and found the timer
  // stopped.
  bool timerRanWhileOpen_ = true;
};

TEST_F(SegmentLoop, NotPausedAndOffShowsTheMessageAndChangesNothing) {
  AnswerDialog(std::nullopt);
  // The first round runs with the transport stopped, the second with it playing; neither counts as
  // paused.
  for (bool playing : {false, true}) {
    if (playing) transport_.PlaySelected();
    boxes_.clear();
    transport_.ToggleSegmentLoop();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Точное позиционирование можно включить только когда "
                                             "проигрыватель находится в режиме \"Пауза\""));
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("Неправильное использование функции:"));
    EXPECT_FALSE(transport_.SegmentLoopOn());
    EXPECT_TRUE(transport_.Shuffle());
    EXPECT_FALSE(transport_.Repeat());
    EXPECT_EQ(transport_.IsPlaying(), playing);
    EXPECT_FALSE(shown_.has_value());
  }
}

TEST_F(SegmentLoop, ConfirmedFromPauseLoopsFromFirstAndJumpsBackPastFirstPlusLife) {
  // The chosen start, 1, differs from the paused second, 3, so the checks show that the dialog's
  // answer wins over the proposal.
  AnswerDialog(SegmentChoice{true, 1, 2});
  PlayAndPauseAt(3);
  transport_.ToggleSegmentLoop();

  ASSERT_TRUE(shown_.has_value());
  EXPECT_FALSE(timerRanWhileOpen_);
  EXPECT_TRUE(transport_.PositionTimer().isActive());
  // Stopped only after the check that the dialog's end restarted it; from here on only the manual
  // ticks move the bar.
  transport_.PositionTimer().stop();
  EXPECT_EQ(shown_->first, 3);
  // The proposal runs from the paused second to the end of the five-second track: 5 - 3 = 2.
  EXPECT_EQ(shown_->life, 2);
  EXPECT_TRUE(transport_.SegmentLoopOn());
  EXPECT_TRUE(transport_.Repeat());
  EXPECT_FALSE(transport_.Shuffle());
  EXPECT_FALSE(transport_.Paused());
  EXPECT_TRUE(transport_.IsPlaying());
  EXPECT_EQ(transport_.PositionBar().Position(), 1);
  // The stream is already playing, so only a lower bound can be checked.
  EXPECT_GE(StreamSeconds(transport_.Stream()), 0.99);

  // Held still behind the transport's back, so each tick sees a known second.
  BASS_ChannelPause(transport_.Stream());
  Seek(2.9);  // rounds to 3 = First + Life: not past it
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 3);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 2.9, 0.01);

  Seek(3.6);  // rounds to 4: the first tick past the segment
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 1);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 1.0, 0.01);
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
}

TEST_F(SegmentLoop, TheProposalPlaysToTheEndAndStaysThere) {
  AnswerDialog(std::nullopt);
  // With repeat on, the end of a track would normally lead to another entry, so staying put must
  // come from the loop.
  transport_.SetRepeat(true);
  PlayAndPauseAt(2);
  transport_.ToggleSegmentLoop();
  transport_.PositionTimer().stop();
  ASSERT_TRUE(transport_.SegmentLoopOn());
  // The bar cannot go past its maximum, so a stretch ending there, 2 + 3 = 5, is never passed and
  // no jump back happens.
  EXPECT_EQ(transport_.Segment().first + transport_.Segment().life, transport_.PositionBar().Maximum());
  const HSTREAM chan = transport_.Stream();

  RunToEnd();
  // Several ticks, because a late move to the next entry might not show on the first one at the
  // end.
  for (int tick = 0; tick < 3; ++tick) transport_.Tick();

  EXPECT_EQ(transport_.PositionBar().Position(), transport_.PositionBar().Maximum());
  EXPECT_EQ(transport_.Stream(), chan);
  EXPECT_TRUE(IsLive(chan));
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_TRUE(transport_.IsPlaying());
  EXPECT_NEAR(StreamSeconds(chan), 5.0, 0.1);
}

TEST_F(SegmentLoop, UncheckingOnOffLeavesEverythingAsItWas) {
  AnswerDialog(SegmentChoice{false, 0, 1});
  PlayAndPauseAt(2);
  const double heard = StreamSeconds(transport_.Stream());
  transport_.ToggleSegmentLoop();
  EXPECT_TRUE(shown_.has_value());
  EXPECT_TRUE(transport_.Paused());
  EXPECT_FALSE(transport_.IsPlaying());
  EXPECT_FALSE(transport_.SegmentLoopOn());
  EXPECT_TRUE(transport_.Shuffle());
  EXPECT_FALSE(transport_.Repeat());
  EXPECT_EQ(transport_.PositionBar().Position(), 2);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), heard, 0.05);
  EXPECT_TRUE(transport_.PositionTimer().isActive());

  // A loop already on stays on, over the stretch the dialog was left with.
  AnswerDialog(SegmentChoice{true, 1, 1});
  transport_.HoldForSeek();
  transport_.ToggleSegmentLoop();
  ASSERT_TRUE(transport_.SegmentLoopOn());
  // Confirming the loop resumed playback, and a toggle while playing would switch the loop off;
  // holding pauses the track so that the dialog opens instead.
  transport_.HoldForSeek();
  AnswerDialog(SegmentChoice{false, 0, 2});
  transport_.ToggleSegmentLoop();
  EXPECT_TRUE(transport_.SegmentLoopOn());
  EXPECT_TRUE(transport_.Paused());
  EXPECT_EQ(transport_.Segment().first, 0);
  EXPECT_EQ(transport_.Segment().life, 2);

  transport_.PositionTimer().stop();
  transport_.PlayOrPause();
  // Pauses only the BASS stream: the transport still counts as playing, so Tick applies the loop
  // to a position that stands still.
  BASS_ChannelPause(transport_.Stream());
  Seek(2.6);  // rounds to 3: past the stretch, back to where it starts
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 0) << "back to the new First";
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 0.0, 0.01);
}

TEST_F(SegmentLoop, ChoosingItWhilePlayingSwitchesTheLoopOff) {
  AnswerDialog(SegmentChoice{true, 0, 1});
  PlayAndPauseAt(0);
  transport_.ToggleSegmentLoop();
  ASSERT_TRUE(transport_.SegmentLoopOn());
  // The first toggle left the track playing, so this one ends the loop without a message and
  // without interrupting playback.
  transport_.ToggleSegmentLoop();
  EXPECT_FALSE(transport_.SegmentLoopOn());
  EXPECT_TRUE(boxes_.isEmpty());
  EXPECT_TRUE(transport_.IsPlaying());
}

TEST_F(SegmentLoop, StopEndsTheLoopAndLaterTracksAdvanceWithRepeat) {
  AnswerDialog(SegmentChoice{true, 0, 1});
  PlayAndPauseAt(0);
  transport_.ToggleSegmentLoop();
  transport_.PositionTimer().stop();
  transport_.Stop();
  EXPECT_FALSE(transport_.SegmentLoopOn());

  // Starts on the last entry, so that going on to entry 0 needs repeat, which the loop switched on
  // and Stop left on.
  playlist_.Select(1);
  transport_.PlaySelected();
  RunToEnd();
  transport_.Tick();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);  // wrapped: AutoRepeat stayed checked
  EXPECT_TRUE(transport_.IsPlaying());
}

}  // namespace
}  // namespace zefo::test
