#include "transport_harness.h"

#include "engine/engine.h"
#include "engine/stream.h"
#include "test_env.h"

#include <QFile>
#include <QSignalSpy>

#include <cmath>

namespace zefo::test {
namespace {

const QString kTitle = QStringLiteral("\"Zefo\"");

QByteArray FixturePath(const QString& name) { return QFile::encodeName(Fixture(name)); }

void ExpectStopped(const Transport& t, const InfoLine& info) {
  EXPECT_EQ(t.PlayImageIndex(), 0);
  EXPECT_EQ(t.PlayOrPauseCaption(), QStringLiteral("Играть"));
  EXPECT_FALSE(t.TrayAnimated());
  EXPECT_FALSE(t.Paused());
  EXPECT_FALSE(t.Poz().Enabled());
  EXPECT_FALSE(t.Poz().SliderVisible());
  EXPECT_EQ(t.Caption(), kTitle);
  EXPECT_EQ(t.TrayHint(), kTitle);
  EXPECT_TRUE(info.InfoText().isEmpty());
  EXPECT_FALSE(info.ScrollerRunning());
  EXPECT_FALSE(IsLive(t.Chan()));
}

using TransportPlay = TransportTest;

TEST_F(TransportPlay, PlayFileStartsTheSelectedEntry) {
  AddEntries({FixturePath("cbr128_5s.mp3"), FixturePath("tone_5s.ogg")});
  playlist_.Select(1);
  transport_.Volu().SetPosition(25);
  BASS_SetVolume(3);
  QSignalSpy caption(&transport_, &Transport::captionChanged);

  transport_.PLDblClick();

  ASSERT_TRUE(IsLive(transport_.Chan()));
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
  EXPECT_EQ(transport_.PlayOrPauseCaption(), QStringLiteral("Пауза"));
  EXPECT_TRUE(transport_.TrayAnimated());
  EXPECT_FALSE(transport_.Paused());
  EXPECT_TRUE(transport_.Poz().Enabled());
  EXPECT_TRUE(transport_.Poz().SliderVisible());
  EXPECT_EQ(transport_.Poz().Maximum(), 5);
  EXPECT_EQ(transport_.Poz().Position(), 0);
  EXPECT_EQ(BASS_GetVolume(), 75u);
  EXPECT_EQ(transport_.TrayHint(), playlist_.Label(1));
  EXPECT_EQ(transport_.Caption(), playlist_.Label(1));
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_EQ(caption.last().at(0).toString(), playlist_.Label(1));
  // The sound server shows the entry's label for the stream.
  EXPECT_EQ(engine::Engine::Instance().Find(transport_.Chan())->Title(), playlist_.Label(1).toStdString());
  EXPECT_FALSE(info_.InfoText().isEmpty());
  EXPECT_TRUE(info_.ScrollerRunning());
  RunTo(0.3);  // it really plays
  // A label changed while it plays (a tag saved) goes there too.
  transport_.ShowPlayingLabel(QStringLiteral("Исполнитель - Новое"));
  EXPECT_EQ(engine::Engine::Instance().Find(transport_.Chan())->Title(), "Исполнитель - Новое");
}

TEST_F(TransportPlay, FilesThatDoNotPlayLeaveTheStoppedStateWithoutABox) {
  const QString missing = TempRoot() + "/missing.mp3";
  // The bytes before the zero name a file that plays; the path names none.
  const QByteArray zeroByte = FixturePath("cbr128_5s.mp3") + QByteArray("\0.mp3", 5);
  for (const QByteArray& path : {FixturePath("random_bytes.mp3"), FixturePath("empty.mp3"),
                                 FixturePath("tone_44k_mono_8_3s.wav"), QFile::encodeName(missing), zeroByte}) {
    SCOPED_TRACE(path.toStdString());
    playlist_.Clear();
    AddEntries({FixturePath("tone_5s.ogg")});
    transport_.PLDblClick();
    ASSERT_EQ(transport_.PlayImageIndex(), 1);
    const HSTREAM previous = transport_.Chan();

    playlist_.AppendEntries({PlaylistEntry{"bad", path}});
    transport_.PLDblClick();

    ExpectStopped(transport_, info_);
    EXPECT_FALSE(IsLive(previous));
    transport_.PozUpdateTimer();
    EXPECT_EQ(transport_.Poz().Position(), 0);
  }
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(TransportPlay, PlayPauseFromEachState) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  transport_.SetViewProbes({[] { return true; }, [] { return true; }});
  QSignalSpy focus(&transport_, &Transport::focusRequested);

  transport_.xPlayOrPauseClick();  // stopped -> playing
  ASSERT_EQ(transport_.PlayImageIndex(), 1);
  const HSTREAM chan = transport_.Chan();
  RunTo(0.3);

  transport_.xPlayOrPauseClick();  // playing -> paused
  EXPECT_TRUE(transport_.Paused());
  EXPECT_EQ(transport_.PlayImageIndex(), 0);
  EXPECT_EQ(transport_.Chan(), chan);
  const double pausedAt = StreamSeconds(chan);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NEAR(StreamSeconds(chan), pausedAt, 0.05);
  EXPECT_EQ(focus.count(), 0);

  transport_.xPlayOrPauseClick();  // paused -> playing, same stream
  EXPECT_FALSE(transport_.Paused());
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
  EXPECT_EQ(transport_.Chan(), chan);
  RunTo(pausedAt + 0.2);
  ASSERT_EQ(focus.count(), 1);
  EXPECT_EQ(focus.at(0).at(0).value<Transport::FocusTarget>(), Transport::FocusTarget::Playlist);
}

TEST_F(TransportPlay, ResumingMovesTheFocusOnlyWhileTheWindowIsShown) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  transport_.PLDblClick();
  QSignalSpy focus(&transport_, &Transport::focusRequested);
  bool windowShown = false;
  bool listShown = false;
  transport_.SetViewProbes({[&] { return windowShown; }, [&] { return listShown; }});

  transport_.PozEnter();
  transport_.xPlayOrPauseClick();
  EXPECT_EQ(focus.count(), 0);

  windowShown = true;
  transport_.PozEnter();
  transport_.xPlayOrPauseClick();
  ASSERT_EQ(focus.count(), 1);
  EXPECT_EQ(focus.at(0).at(0).value<Transport::FocusTarget>(), Transport::FocusTarget::ToolBar);
}

TEST_F(TransportPlay, PlayPauseWithAnEmptyListDoesNothing) {
  QSignalSpy state(&transport_, &Transport::playStateChanged);
  QSignalSpy caption(&transport_, &Transport::captionChanged);
  transport_.xPlayOrPauseClick();
  EXPECT_EQ(transport_.Chan(), 0u);
  EXPECT_EQ(state.count(), 0);
  EXPECT_EQ(caption.count(), 0);
  EXPECT_FALSE(transport_.Paused());
}

TEST_F(TransportPlay, PressOnTheSliderPausesAndDraggingSeeks) {
  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav")});
  transport_.PLDblClick();
  const HSTREAM chan = transport_.Chan();

  transport_.Poz().SetPosition(50);  // while playing: the stream does not move
  EXPECT_LT(StreamSeconds(chan), 40);

  transport_.PozEnter();
  EXPECT_TRUE(transport_.Paused());
  EXPECT_EQ(transport_.PlayImageIndex(), 0);
  transport_.Poz().SetPosition(20);
  EXPECT_NEAR(StreamSeconds(chan), 20.0, 0.05);
  transport_.Poz().SetPosition(40);
  EXPECT_NEAR(StreamSeconds(chan), 40.0, 0.05);

  transport_.PozUpdateTimer();  // paused: the bar stays where it was put
  EXPECT_EQ(transport_.Poz().Position(), 40);

  transport_.xPlayOrPauseClick();
  EXPECT_FALSE(transport_.Paused());
  RunTo(40.2);
}

TEST_F(TransportPlay, StopEndsPlaybackAndKeepsTheVolume) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  transport_.Volu().SetPosition(40);
  transport_.PLDblClick();
  transport_.SetAudireOn(true);
  const HSTREAM chan = transport_.Chan();
  transport_.Poz().SetMaximum(5);

  transport_.xStopClick();

  ExpectStopped(transport_, info_);
  EXPECT_FALSE(IsLive(chan));
  EXPECT_FALSE(transport_.AudireOn());
  EXPECT_EQ(BASS_GetVolume(), 60u);
  EXPECT_EQ(transport_.Poz().Maximum(), 5);  // kept while hidden
}

TEST_F(TransportPlay, BackAndNextStopAtBothEndsWhateverRepeatSays) {
  const QByteArray a = MakeTone("a.wav", 1);
  const QByteArray b = MakeTone("b.wav", 1);
  AddEntries({a, b});
  transport_.SetAutoRepeat(true);
  transport_.SetMixPL(true);

  playlist_.Select(0);
  transport_.PLDblClick();
  transport_.xGoBackClick();
  ExpectStopped(transport_, info_);
  EXPECT_EQ(playlist_.SelectedIndex(), 0);

  transport_.xGoNextClick();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
  transport_.xGoNextClick();
  ExpectStopped(transport_, info_);
  EXPECT_EQ(playlist_.SelectedIndex(), 1);

  transport_.xGoBackClick();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
  EXPECT_EQ(transport_.Caption(), playlist_.Label(0));
}

TEST_F(TransportPlay, NextWithNoSelectionPlaysTheFirstEntry) {
  AddEntries({MakeTone("a.wav", 1), MakeTone("b.wav", 1)});
  playlist_.Select(-1);
  transport_.xGoNextClick();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
}

TEST_F(TransportPlay, OutputVolumeIsHundredMinusTheVolumeBar) {
  for (int position : {0, 1, 37, 100}) {
    transport_.Volu().SetPosition(position);
    EXPECT_EQ(BASS_GetVolume(), static_cast<std::uint32_t>(100 - position)) << "bar at " << position;
  }
  transport_.Volu().SetPosition(150);
  EXPECT_EQ(BASS_GetVolume(), 0u);
}

TEST_F(TransportPlay, TimerFollowsTheStreamAndKeepsTheBarAtZeroWithoutOne) {
  transport_.PozUpdateTimer();
  EXPECT_EQ(transport_.Poz().Position(), 0);

  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav")});
  transport_.PLDblClick();
  BASS_ChannelSetPosition(transport_.Chan(), BASS_ChannelSeconds2Bytes(transport_.Chan(), 20.0f));
  RunTo(20.0);
  transport_.PozUpdateTimer();
  EXPECT_GE(transport_.Poz().Position(), 20);
  EXPECT_LT(transport_.Poz().Position(), 50);
  EXPECT_EQ(transport_.PlayImageIndex(), 1);
}

}  // namespace
}  // namespace zefo::test
