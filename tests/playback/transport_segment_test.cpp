/*
 * Drives the segment loop, which repeats a stretch of the playing track, through AudireOnClick and
 * the dialog that the click opens from pause. AnswerDialog puts a callback in place of that
 * dialog, PlayAndPauseAt brings the transport to a known second, and the tests then read the mode
 * flags, the slider and the stream itself. Tests of the jump back stop the PozUpdate timer and
 * call PozUpdateTimer by hand, so ticks come only where the test wants them. The looped track is
 * entry 0 of two, so an unwanted move to the next track shows in SelectedIndex.
 */
#include "transport_harness.h"

#include "test_env.h"

#include <QFile>

#include <optional>

namespace zefo::test {
namespace {

class SegmentLoop : public TransportTest {
 protected:
  void SetUp() override {
    AddEntries({QFile::encodeName(Fixture("tone_44k_stereo_16_5s.wav")), MakeTone("next.wav", 1)});
    // MixPL starts on so that a test can tell a loop that took effect, which clears it, from a
    // click that was refused or declined, which leaves it on.
    transport_.SetMixPL(true);
  }
  // The dialog: records what it was shown and answers `answer`, or accepts
  // the proposal as it stands.
  void AnswerDialog(std::optional<SegmentChoice> answer) {
    // The callback runs later, inside AudireOnClick, so it holds its own copy of the answer.
    // Calling AnswerDialog again replaces the callback for the clicks that follow.
    transport_.SetSegmentDialog([this, answer](const SegmentProposal& proposal) {
      shown_ = proposal;
      timerRanWhileOpen_ = transport_.PozUpdate().isActive();
      if (answer) return *answer;
      return SegmentChoice{proposal.onOff, double(proposal.first), double(proposal.life)};
    });
  }

  // Empty until the callback runs, so has_value also tells whether the dialog was opened at all.
  std::optional<SegmentProposal> shown_;
  // Starts as true so that a test expecting false fails when the dialog never opened.
  bool timerRanWhileOpen_ = true;
};

TEST_F(SegmentLoop, NotPausedAndOffShowsTheMessageAndChangesNothing) {
  AnswerDialog(std::nullopt);
  // The stopped state comes first, then the same click on a playing track, since both count as not
  // paused.
  for (bool playing : {false, true}) {
    if (playing) transport_.PLDblClick();
    // Drops the box of the previous round, so the size of 1 counts this click alone.
    boxes_.clear();
    transport_.AudireOnClick();
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Точное позиционирование можно включить только когда "
                                             "проигрыватель находится в режиме \"Пауза\""));
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("Неправильное использование функции:"));
    EXPECT_FALSE(transport_.AudireOn());
    EXPECT_TRUE(transport_.MixPL());
    EXPECT_FALSE(transport_.AutoRepeat());
    EXPECT_EQ(transport_.PlayImageIndex(), playing ? 1 : 0);
    EXPECT_FALSE(shown_.has_value());
  }
}

TEST_F(SegmentLoop, ConfirmedFromPauseLoopsFromFirstAndJumpsBackPastFirstPlusLife) {
  // The answer differs from the proposal on purpose: pausing at 3 proposes 3 and 2, while the loop
  // must run from 1 to 1 + 2 = 3.
  AnswerDialog(SegmentChoice{true, 1, 2});
  PlayAndPauseAt(3);
  transport_.AudireOnClick();

  ASSERT_TRUE(shown_.has_value());
  EXPECT_FALSE(timerRanWhileOpen_);
  EXPECT_TRUE(transport_.PozUpdate().isActive());
  // Stopped only after the check that the click restarted it; from here a real tick could move the
  // slider between the steps below.
  transport_.PozUpdate().stop();
  // The proposal begins at the paused second and reaches the end of the five-second track: 3 + 2 =
  // 5.
  EXPECT_EQ(shown_->first, 3);
  EXPECT_EQ(shown_->life, 2);
  EXPECT_TRUE(transport_.AudireOn());
  EXPECT_TRUE(transport_.AutoRepeat());
  EXPECT_FALSE(transport_.MixPL());
  EXPECT_FALSE(transport_.Paused());
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
  EXPECT_EQ(transport_.Poz().Position(), 1);
  // Only a lower bound, because the stream is already playing on from second 1 when it is read.
  EXPECT_GE(StreamSeconds(transport_.Chan()), 0.99);

  // Held still behind the transport's back, so each tick sees a known second.
  BASS_ChannelPause(transport_.Chan());
  Seek(2.9);  // rounds to 3 = First + Life: not past it
  transport_.PozUpdateTimer();
  EXPECT_EQ(transport_.Poz().Position(), 3);
  EXPECT_NEAR(StreamSeconds(transport_.Chan()), 2.9, 0.01);

  Seek(3.6);  // rounds to 4: the first tick past the segment
  transport_.PozUpdateTimer();
  EXPECT_EQ(transport_.Poz().Position(), 1);
  // The jump has to move the stream and not just the slider, so both are checked.
  EXPECT_NEAR(StreamSeconds(transport_.Chan()), 1.0, 0.01);
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
}

TEST_F(SegmentLoop, TheProposalPlaysToTheEndAndStaysThere) {
  AnswerDialog(std::nullopt);
  transport_.SetAutoRepeat(true);
  PlayAndPauseAt(2);
  transport_.AudireOnClick();
  transport_.PozUpdate().stop();
  ASSERT_TRUE(transport_.AudireOn());
  // A jump back needs a second past First + Life. Here that sum is the slider's Maximum, so no
  // such second comes and the loop rests at the end.
  EXPECT_EQ(transport_.Segment().first + transport_.Segment().life, transport_.Poz().Maximum());
  // Kept to show that reaching the end neither frees the stream nor opens another in its place.
  const HSTREAM chan = transport_.Chan();

  RunToEnd();
  // Several ticks, so that a jump or a track change that comes later than the first tick at the
  // end is caught too.
  for (int tick = 0; tick < 3; ++tick) transport_.PozUpdateTimer();

  EXPECT_EQ(transport_.Poz().Position(), transport_.Poz().Maximum());
  EXPECT_EQ(transport_.Chan(), chan);
  EXPECT_TRUE(IsLive(chan));
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
  EXPECT_NEAR(StreamSeconds(chan), 5.0, 0.1);
}

TEST_F(SegmentLoop, UncheckingOnOffLeavesEverythingAsItWas) {
  AnswerDialog(SegmentChoice{false, 0, 1});
  PlayAndPauseAt(2);
  // Taken before the click, to show that a declined dialog does not seek the stream.
  const double heard = StreamSeconds(transport_.Chan());
  transport_.AudireOnClick();
  EXPECT_TRUE(shown_.has_value());
  EXPECT_TRUE(transport_.Paused());
  EXPECT_EQ(transport_.PlayImageIndex(), 0);
  EXPECT_FALSE(transport_.AudireOn());
  EXPECT_TRUE(transport_.MixPL());
  EXPECT_FALSE(transport_.AutoRepeat());
  EXPECT_EQ(transport_.Poz().Position(), 2);
  EXPECT_NEAR(StreamSeconds(transport_.Chan()), heard, 0.05);
  EXPECT_TRUE(transport_.PozUpdate().isActive());

  // A loop already on stays on, over the stretch the dialog was left with.
  AnswerDialog(SegmentChoice{true, 1, 1});
  // The dialog opens only from pause, and a click while the loop plays would switch it off.
  // PozEnter therefore comes before the click, here and again below once the loop is running.
  transport_.PozEnter();
  transport_.AudireOnClick();
  ASSERT_TRUE(transport_.AudireOn());
  transport_.PozEnter();
  AnswerDialog(SegmentChoice{false, 0, 2});
  transport_.AudireOnClick();
  EXPECT_TRUE(transport_.AudireOn());
  EXPECT_TRUE(transport_.Paused());
  // The new First and Life are stored although the answer has onOff false; that flag does not end
  // a loop that is already on.
  EXPECT_EQ(transport_.Segment().first, 0);
  EXPECT_EQ(transport_.Segment().life, 2);

  // The timer is stopped before playback resumes, so the tick below is the first to see the new
  // stretch. It ends at 0 + 2 = 2, and second 3 lies past it.
  transport_.PozUpdate().stop();
  transport_.xPlayOrPauseClick();
  BASS_ChannelPause(transport_.Chan());
  Seek(2.6);  // rounds to 3: past the stretch, back to where it starts
  transport_.PozUpdateTimer();
  EXPECT_EQ(transport_.Poz().Position(), 0) << "back to the new First";
  EXPECT_NEAR(StreamSeconds(transport_.Chan()), 0.0, 0.01);
}

TEST_F(SegmentLoop, ChoosingItWhilePlayingSwitchesTheLoopOff) {
  AnswerDialog(SegmentChoice{true, 0, 1});
  PlayAndPauseAt(0);
  transport_.AudireOnClick();
  ASSERT_TRUE(transport_.AudireOn());
  // The transport plays after the first click, so this one needs no pause: it ends the loop, shows
  // no message box and lets the track play on. With the loop off, the same click would be refused
  // with a message.
  transport_.AudireOnClick();
  EXPECT_FALSE(transport_.AudireOn());
  EXPECT_TRUE(boxes_.isEmpty());
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
}

TEST_F(SegmentLoop, StopEndsTheLoopAndLaterTracksAdvanceWithRepeat) {
  AnswerDialog(SegmentChoice{true, 0, 1});
  PlayAndPauseAt(0);
  transport_.AudireOnClick();
  transport_.PozUpdate().stop();
  transport_.xStopClick();
  EXPECT_FALSE(transport_.AudireOn());

  // The last entry is played to its end, so moving on is possible only by wrapping to entry 0. A
  // loop left on would have held the track instead.
  playlist_.Select(1);
  transport_.PLDblClick();
  RunToEnd();
  transport_.PozUpdateTimer();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);  // wrapped: AutoRepeat stayed checked
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
}

}  // namespace
}  // namespace zefo::test
