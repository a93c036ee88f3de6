// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of a real transport on the real engine (SDL's dummy
// driver): the Play/Pause picture and caption, the tray animation, the window
// caption and tray tooltip, and where the focus goes when a pause ends.

#include "player/player_presenter.h"
#include "test_env.h"
#include "transport_harness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace zefo::test {
namespace {

const QString kTitle = QStringLiteral("\"Zefo\"");

class PlayerPresenterTest : public TransportTest {
 protected:
  void ExpectShownAsStopped() {
    EXPECT_EQ(presenter_.PlayImageIndex(), 0);
    EXPECT_EQ(presenter_.PlayOrPauseCaption(), QStringLiteral("Играть"));
    EXPECT_FALSE(presenter_.TrayAnimated());
  }

  PlayerPresenter presenter_{transport_};
};

TEST_F(PlayerPresenterTest, PlayingPausedAndStoppedAsTheButtonTheItemAndTheTrayShowThem) {
  AddEntries({QFile::encodeName(Fixture("cbr128_5s.mp3")), QFile::encodeName(Fixture("tone_5s.ogg"))});
  ExpectShownAsStopped();
  EXPECT_EQ(presenter_.Caption(), kTitle);
  QSignalSpy image(&presenter_, &PlayerPresenter::playImageChanged);
  QSignalSpy caption(&presenter_, &PlayerPresenter::captionChanged);

  playlist_.Select(1);
  transport_.PlaySelected();
  EXPECT_EQ(presenter_.PlayImageIndex(), 1);
  EXPECT_EQ(presenter_.PlayOrPauseCaption(), QStringLiteral("Пауза"));
  EXPECT_TRUE(presenter_.TrayAnimated());
  EXPECT_EQ(presenter_.Caption(), playlist_.Label(1));
  ASSERT_EQ(caption.count(), 1);
  EXPECT_EQ(caption.at(0).at(0).toString(), playlist_.Label(1));

  transport_.PlayOrPause();
  ExpectShownAsStopped();
  EXPECT_EQ(presenter_.Caption(), playlist_.Label(1)) << "a pause keeps the caption";

  transport_.PlayOrPause();
  EXPECT_EQ(presenter_.PlayImageIndex(), 1);
  transport_.Stop();
  ExpectShownAsStopped();
  EXPECT_EQ(presenter_.Caption(), kTitle);
  EXPECT_EQ(caption.count(), 2);
  // Each change of the picture is reported once.
  ASSERT_EQ(image.count(), 4);
  EXPECT_EQ(image.at(3).at(0).toInt(), 0);
}

TEST_F(PlayerPresenterTest, TheNextEntryAtATracksEndKeepsThePlayPictureUpAfterOneChange) {
  AddEntries({MakeTone("presenter_a.wav", 1), MakeTone("presenter_b.wav", 1)});
  playlist_.Select(0);
  transport_.PlaySelected();
  QSignalSpy image(&presenter_, &PlayerPresenter::playImageChanged);
  RunToEnd();
  transport_.Tick();
  ASSERT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(presenter_.PlayImageIndex(), 1);
  EXPECT_EQ(presenter_.Caption(), playlist_.Label(1));
  // The design's PlayFile shows "not playing" before it starts the new stream.
  ASSERT_EQ(image.count(), 2);
  EXPECT_EQ(image.at(0).at(0).toInt(), 0);
  EXPECT_EQ(image.at(1).at(0).toInt(), 1);
}

TEST_F(PlayerPresenterTest, AFileThatDoesNotPlayShowsTheProductTitle) {
  AddEntries({QFile::encodeName(Fixture("tone_5s.ogg"))});
  transport_.PlaySelected();
  ASSERT_EQ(presenter_.Caption(), playlist_.Label(0));
  playlist_.AppendEntries({PlaylistEntry{"bad", QFile::encodeName(Fixture("random_bytes.mp3"))}});
  transport_.PlaySelected();
  ExpectShownAsStopped();
  EXPECT_EQ(presenter_.Caption(), kTitle);
}

TEST_F(PlayerPresenterTest, ResumingMovesTheFocusToTheListOrTheToolBarOnlyWhileTheWindowIsShown) {
  AddEntries({QFile::encodeName(Fixture("cbr128_5s.mp3"))});
  transport_.PlaySelected();
  QSignalSpy focus(&presenter_, &PlayerPresenter::focusRequested);

  // Without probes the window counts as hidden.
  transport_.HoldForSeek();
  transport_.PlayOrPause();
  EXPECT_EQ(focus.count(), 0);

  struct Case {
    bool windowShown;
    bool listShown;
    int focusCount;
    PlayerPresenter::FocusTarget target;
  } cases[] = {
      {false, true, 0, PlayerPresenter::FocusTarget::Playlist},
      {true, true, 1, PlayerPresenter::FocusTarget::Playlist},
      {true, false, 1, PlayerPresenter::FocusTarget::ToolBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.windowShown << ", list " << c.listShown);
    presenter_.SetViewProbes({[&c] { return c.windowShown; }, [&c] { return c.listShown; }});
    focus.clear();
    transport_.HoldForSeek();  // a press on the position bar
    EXPECT_EQ(focus.count(), 0) << "a pause moves no focus";
    transport_.PlayOrPause();
    ASSERT_EQ(focus.count(), c.focusCount);
    if (c.focusCount > 0) {
      EXPECT_EQ(focus.at(0).at(0).value<PlayerPresenter::FocusTarget>(), c.target);
    }
  }
  // Starting a stopped track is no resume.
  transport_.Stop();
  focus.clear();
  transport_.PlayOrPause();
  EXPECT_EQ(focus.count(), 0);
}

}  // namespace
}  // namespace zefo::test
