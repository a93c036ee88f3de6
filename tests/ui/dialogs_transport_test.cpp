// SPDX-License-Identifier: GPL-3.0-or-later
// The two dialogs bound to a real Transport on the real engine (SDL's dummy
// driver): the segment loop set up through TAudire, and the tag editor
// saving the playing and a non-playing entry, with the caption the window
// shows for it.

#include "test_env.h"
#include "transport_harness.h"
#include "dialogs/audire_window.h"
#include "dialogs/tag_edit_window.h"
#include "player/player_presenter.h"
#include "ui/dialog_binding.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zefo::test {
namespace {

// Plays audio files through a Transport and lets the two dialogs act on it, checking what reaches
// the stream, the playlist, the info line and the caption. In the segment tests a queued callback
// works the dialog while ToggleSegmentLoop has it open; after that, Seek() puts the stream at a
// chosen second and Tick() decides whether to jump back. The tag tests save through the editor
// with an entry playing or none, and collect the caption changes that the save causes.
class SegmentDialogChain : public TransportTest {
 protected:
  void SetUp() override {
    // The second entry gives the playlist somewhere to go, so staying on the first entry at its
    // end is a real result.
    AddEntries({QFile::encodeName(Fixture("tone_44k_stereo_16_5s.wav")), MakeTone("next.wav", 1)});
    // Shuffle starts on so that tests can tell a loop that turns it off from a dialog that leaves
    // it alone.
    transport_.SetShuffle(true);
    BindSegmentDialog(transport_, dialog_);
  }
  // The menu item, with `inDialog` run while the dialog is open.
  void AudireOnClick(const std::function<void()>& inDialog) {
    // The callback is queued before the dialog opens and runs from the dialog's own event loop. It
    // has to close the dialog, or ToggleSegmentLoop would not return.
    QTimer::singleShot(0, &dialog_, [this, inDialog] {
      dialogOpened_ = dialog_.isVisible();
      inDialog();
    });
    transport_.ToggleSegmentLoop();
    // With the timer stopped, the tests' own Tick() calls set the pace.
    transport_.PositionTimer().stop();
  }

  TAudire dialog_;
  // Stays false if the callback never ran, in which case the checks inside it would have been
  // skipped without a failure.
  bool dialogOpened_ = false;
};

TEST_F(SegmentDialogChain, TheChosenStretchLoopsBackAtTheFirstTickPastItAndStopEndsIt) {
  // Paused at 3 of 5 seconds, the dialog proposes First 3 and Life 5 - 3 = 2.
  PlayAndPauseAt(3);
  AudireOnClick([this] {
    EXPECT_EQ(test::Child<QSpinBox>(dialog_, "First")->value(), 3);
    EXPECT_EQ(test::Child<QSpinBox>(dialog_, "First")->maximum(), 5);
    EXPECT_EQ(test::Child<QSpinBox>(dialog_, "Life")->value(), 2);
    EXPECT_EQ(test::Child<QSpinBox>(dialog_, "Life")->maximum(), 2);
    // Life keeps its 2, so the chosen stretch runs from 1 to 3.
    test::Child<QSpinBox>(dialog_, "First")->setValue(1);
    QTest::mouseClick(test::Child<QPushButton>(dialog_, "OK"), Qt::LeftButton);
  });
  ASSERT_TRUE(dialogOpened_);
  EXPECT_TRUE(transport_.SegmentLoopOn());
  EXPECT_TRUE(transport_.Repeat());
  EXPECT_FALSE(transport_.Shuffle());
  EXPECT_FALSE(transport_.Paused());
  EXPECT_EQ(transport_.PositionBar().Position(), 1);

  // Held still behind the transport's back, so each tick sees a known second.
  BASS_ChannelPause(transport_.Stream());
  Seek(2.9);  // rounds to 3 = First + Life
  // A jump needs a second beyond First + Life: 3 is not above 3, so the bar stays at 3, while the
  // 4 of the next tick sends it back to 1.
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 3);
  Seek(3.6);  // rounds to 4: past the stretch
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 1);
  // The stream itself must have moved, not just the bar.
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 1.0, 0.01);

  transport_.Stop();
  EXPECT_FALSE(transport_.SegmentLoopOn());
}

TEST_F(SegmentDialogChain, TheProposalAsShownPlaysToTheEndWithoutJumping) {
  PlayAndPauseAt(2);
  // Accepted unchanged, the stretch is the 3 seconds from 2 to the end at 5. No rounded second
  // goes above 5, so no jump can happen.
  AudireOnClick([this] { test::Child<QPushButton>(dialog_, "OK")->click(); });
  ASSERT_TRUE(transport_.SegmentLoopOn());
  const HSTREAM chan = transport_.Stream();
  RunToEnd();
  // Several ticks are made at the end, since a jump or a step to the next entry might come only on
  // a later one.
  for (int tick = 0; tick < 3; ++tick) transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), transport_.PositionBar().Maximum());
  // The same handle means that the entry was not opened afresh.
  EXPECT_EQ(transport_.Stream(), chan);
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_NEAR(StreamSeconds(chan), 5.0, 0.1);
}

TEST_F(SegmentDialogChain, UncheckingOnOffChangesNothingInTheTransport) {
  PlayAndPauseAt(2);
  const double heard = StreamSeconds(transport_.Stream());
  AudireOnClick([this] {
    QTest::mouseClick(test::Child<QCheckBox>(dialog_, "OnOff"), Qt::LeftButton);
    // First is changed as well, to show that an accepted dialog with OnOff unchecked ignores its
    // numbers.
    test::Child<QSpinBox>(dialog_, "First")->setValue(0);
    test::Child<QPushButton>(dialog_, "OK")->click();
  });
  ASSERT_TRUE(dialogOpened_);
  EXPECT_FALSE(test::Child<QCheckBox>(dialog_, "OnOff")->isChecked());
  EXPECT_TRUE(transport_.Paused());
  EXPECT_FALSE(transport_.SegmentLoopOn());
  EXPECT_TRUE(transport_.Shuffle());
  EXPECT_FALSE(transport_.Repeat());
  EXPECT_EQ(transport_.PositionBar().Position(), 2);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), heard, 0.05);
}

TEST_F(SegmentDialogChain, ReopenedWhileALoopRunsTheLoopFollowsTheDialogEvenWithOnOffUnchecked) {
  PlayAndPauseAt(3);
  AudireOnClick([this] {
    test::Child<QSpinBox>(dialog_, "First")->setValue(2);
    test::Child<QSpinBox>(dialog_, "Life")->setValue(1);
    QTest::mouseClick(test::Child<QPushButton>(dialog_, "OK"), Qt::LeftButton);
  });
  ASSERT_TRUE(transport_.SegmentLoopOn());

  // Paused inside the loop, the dialog opens again on the paused second.
  BASS_ChannelPause(transport_.Stream());
  Seek(2.0);
  // The tick brings the transport's position to the second just sought, which the dialog then
  // offers as First.
  transport_.Tick();
  transport_.HoldForSeek();
  ASSERT_TRUE(transport_.Paused());
  AudireOnClick([this] {
    EXPECT_EQ(test::Child<QSpinBox>(dialog_, "First")->value(), 2);
    test::Child<QSpinBox>(dialog_, "First")->setValue(0);
    test::Child<QSpinBox>(dialog_, "Life")->setValue(1);
    // Unchecking OnOff does not end a loop that is already running; the new 0 and 1 are still
    // taken over.
    QTest::mouseClick(test::Child<QCheckBox>(dialog_, "OnOff"), Qt::LeftButton);
    QTest::mouseClick(test::Child<QPushButton>(dialog_, "OK"), Qt::LeftButton);
  });
  EXPECT_TRUE(transport_.SegmentLoopOn()) << "the loop stays on";
  EXPECT_TRUE(transport_.Paused()) << "and playback stays paused";

  transport_.PlayOrPause();
  // Only the channel is paused, so the transport still counts as playing and its tick goes on
  // checking the loop.
  BASS_ChannelPause(transport_.Stream());
  Seek(2.6);  // rounds to 3: past 0 + 1, not past the earlier 2 + 1
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 0) << "the jump goes to the First the dialog was left with";
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 0.0, 0.01);
}

class TagEditorOnTransport : public TransportTest {
 protected:
  void SetUp() override {
    dir_ = NewTempDir("tag-editor-transport");
    for (const char* name : {"one.wav", "two.wav"}) {
      const QString path = dir_ + "/" + name;
      // Saving a tag writes into the file, so each test works on copies and leaves the shared
      // fixture unchanged.
      ASSERT_TRUE(QFile::copy(Fixture("tone_44k_stereo_16_5s.wav"), path));
      AddEntries({QFile::encodeName(path)});
    }
    BindTagEditor(editor_, playlist_, info_, transport_);
    QObject::connect(&presenter_, &PlayerPresenter::captionChanged, &presenter_,
                     [this](const QString& text) { changes_ << "caption " + text; });
  }
  void TearDown() override { info_.StopScroller(); }
  void PlayEntry(int index) {
    playlist_.Select(index);
    transport_.PlaySelected();
    ASSERT_TRUE(info_.ScrollerRunning());
  }
  void SaveTitle(int index, const QString& title) {
    playlist_.Select(index);
    editor_.xTagEdShowClick();
    test::Child<QLineEdit>(editor_, "idTitle")->setText(title);
    test::Child<QLineEdit>(editor_, "idArtist")->setText(QStringLiteral("Артист"));
    // Opening and playing may have changed the caption already; clearing just before the click
    // leaves only what the save causes.
    changes_.clear();
    QTest::mouseClick(test::Child<QPushButton>(editor_, "Agree"), Qt::LeftButton);
  }

  // The transport belongs to the base class and therefore exists before this member is built on
  // it.
  PlayerPresenter presenter_{transport_};
  QString dir_;
  TTagEdit editor_;
  QStringList changes_;
};

TEST_F(TagEditorOnTransport, SavingThePlayingEntryRestartsTheInfoLineAndRelabelsCaptionAndTooltip) {
  PlayEntry(0);
  // Five steps move the scrolling text on, so finding its beginning again after the save proves a
  // restart.
  for (int step = 0; step < 5; ++step) info_.IsPlayingScrollerTimer();
  SaveTitle(0, QStringLiteral("Новая"));

  const QString label = QStringLiteral("Артист - Новая, 00:05");
  EXPECT_EQ(playlist_.Label(0), label);
  EXPECT_EQ(transport_.PlayingLabel(), label);
  EXPECT_EQ(presenter_.Caption(), label);
  // Exactly one change is expected: a repeated or intermediate caption would fail here.
  EXPECT_EQ(changes_, QStringList{"caption " + label});
  EXPECT_TRUE(info_.InfoText().startsWith(QStringLiteral("Исполнитель - Артист    Композиция - Новая")))
      << info_.InfoText().toStdString();
  EXPECT_TRUE(info_.InfoText().contains(QStringLiteral("Время - 00:05")));
}

TEST_F(TagEditorOnTransport, SavingAnotherEntryChangesOnlyItsLabel) {
  PlayEntry(0);
  const QString playing = playlist_.Label(0);
  const QString info = info_.InfoText();
  // This selects entry 1 while entry 0 plays, so the save must go by the playing entry, not the
  // selected one, when it decides whether to touch the caption.
  SaveTitle(1, QStringLiteral("Другая"));

  EXPECT_EQ(playlist_.Label(1), QStringLiteral("Артист - Другая, 00:05"));
  EXPECT_EQ(playlist_.Label(0), playing);
  EXPECT_EQ(transport_.PlayingLabel(), playing);
  EXPECT_EQ(presenter_.Caption(), playing);
  EXPECT_TRUE(changes_.isEmpty());
  EXPECT_EQ(info_.InfoText(), info);
}

TEST_F(TagEditorOnTransport, WithNothingPlayingTheCaptionKeepsTheProductTitle) {
  SaveTitle(0, QStringLiteral("Тихо"));
  EXPECT_EQ(playlist_.Label(0), QStringLiteral("Артист - Тихо, 00:05"));
  // A null label stands for nothing playing, and the caption then falls back to the title.
  EXPECT_TRUE(transport_.PlayingLabel().isNull());
  EXPECT_EQ(presenter_.Caption(), QStringLiteral("\"Zefo\""));
  EXPECT_TRUE(info_.InfoText().isEmpty());
}

}  // namespace
}  // namespace zefo::test
