// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport_harness.h"

#include "engine/engine.h"
#include "engine/stream.h"
#include "test_env.h"

#include <QFile>
#include <QSignalSpy>

#include <cmath>

namespace zefo::test {
namespace {

// Tests the user's controls on the transport: play, pause, stop, next, previous, the position
// slider and the volume bar. Files are really opened and played, and results are read both from
// the transport and from the engine, so that the two cannot drift apart unnoticed. Stream handles
// are often kept and compared: the same handle means the track went on, and a dead one means it
// was freed. ExpectStopped gathers what the stopped state means for the transport, the bar and the
// info line.
QByteArray FixturePath(const QString& name) { return QFile::encodeName(Fixture(name)); }

void ExpectStopped(const Transport& t, const InfoLine& info) {
  EXPECT_EQ(t.State(), Transport::PlayState::Stopped);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(t.Paused());
  EXPECT_FALSE(t.PositionBar().Enabled());
  EXPECT_FALSE(t.PositionBar().SliderVisible());
  // isNull is stricter than isEmpty: the label must be a null string, not just one without text.
  EXPECT_TRUE(t.PlayingLabel().isNull());
  EXPECT_TRUE(t.PlayingPath().isEmpty());
  EXPECT_TRUE(info.InfoText().isEmpty());
  EXPECT_FALSE(info.ScrollerRunning());
  // Holds for handle 0 as well as for the old handle of a freed stream.
  EXPECT_FALSE(IsLive(t.Stream()));
}

using TransportPlay = TransportTest;

TEST_F(TransportPlay, PlayFileStartsTheSelectedEntry) {
  AddEntries({FixturePath("cbr128_5s.mp3"), FixturePath("tone_5s.ogg")});
  playlist_.Select(1);
  transport_.VolumeBar().SetPosition(25);
  // Set directly in the engine, past the bar. Only if starting a track applies the bar again does
  // the output become 100 - 25 = 75.
  BASS_SetVolume(3);
  QSignalSpy label(&transport_, &Transport::playingLabelChanged);
  QSignalSpy state(&transport_, &Transport::stateChanged);

  transport_.PlaySelected();

  ASSERT_TRUE(IsLive(transport_.Stream()));
  EXPECT_EQ(transport_.State(), Transport::PlayState::Playing);
  ASSERT_EQ(state.count(), 1);
  EXPECT_EQ(state.at(0).at(0).value<Transport::PlayState>(), Transport::PlayState::Playing);
  EXPECT_FALSE(transport_.Paused());
  EXPECT_EQ(transport_.CurrentEntry(), 1);
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(1));
  EXPECT_TRUE(transport_.PositionBar().Enabled());
  EXPECT_TRUE(transport_.PositionBar().SliderVisible());
  EXPECT_EQ(transport_.PositionBar().Maximum(), 5);
  EXPECT_EQ(transport_.PositionBar().Position(), 0);
  EXPECT_EQ(BASS_GetVolume(), 75u);
  EXPECT_EQ(transport_.PlayingLabel(), playlist_.Label(1));
  // Further changes of the label are allowed on the way; the last one must be the entry's label.
  ASSERT_FALSE(label.isEmpty());
  EXPECT_EQ(label.last().at(0).toString(), playlist_.Label(1));
  // The sound server shows the entry's label for the stream.
  EXPECT_EQ(engine::Engine::Instance().Find(transport_.Stream())->Title(), playlist_.Label(1).toStdString());
  EXPECT_FALSE(info_.InfoText().isEmpty());
  EXPECT_TRUE(info_.ScrollerRunning());
  RunTo(0.3);  // it really plays
  // A label changed while it plays (a tag saved) goes there too.
  transport_.SetPlayingLabel(QStringLiteral("Исполнитель - Новое"));
  EXPECT_EQ(engine::Engine::Instance().Find(transport_.Stream())->Title(), "Исполнитель - Новое");
}

TEST_F(TransportPlay, FilesThatDoNotPlayLeaveTheStoppedStateWithoutABox) {
  const QString missing = TempRoot() + "/missing.mp3";
  // The bytes before the zero name a file that plays; the path names none.
  const QByteArray zeroByte = FixturePath("cbr128_5s.mp3") + QByteArray("\0.mp3", 5);
  // The last path is built with an explicit size of 5, because a plain C string would end at its
  // leading zero byte and add nothing.
  for (const QByteArray& path : {FixturePath("random_bytes.mp3"), FixturePath("empty.mp3"),
                                 FixturePath("tone_44k_mono_8_3s.wav"), QFile::encodeName(missing), zeroByte}) {
    SCOPED_TRACE(path.toStdString());
    playlist_.Clear();
    AddEntries({FixturePath("tone_5s.ogg")});
    transport_.PlaySelected();
    // A good track plays first, so the failing one has a live stream, a label and an info text to
    // clear away. On a fresh transport the checks would hold without any work.
    ASSERT_TRUE(transport_.IsPlaying());
    const HSTREAM previous = transport_.Stream();

    playlist_.AppendEntries({PlaylistEntry{"bad", path}});
    // Nothing is selected by hand here, so the test relies on the appended entry having become the
    // selected one.
    transport_.PlaySelected();

    ExpectStopped(transport_, info_);
    EXPECT_FALSE(IsLive(previous));
    // A tick after the failure must not move the bar, as there is no stream to follow.
    transport_.Tick();
    EXPECT_EQ(transport_.PositionBar().Position(), 0);
  }
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(TransportPlay, PlayPauseFromEachState) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  QSignalSpy resumed(&transport_, &Transport::resumed);

  transport_.PlayOrPause();  // stopped -> playing
  ASSERT_TRUE(transport_.IsPlaying());
  const HSTREAM chan = transport_.Stream();
  // Lets some sound pass, so the pause falls within the track and not at 0.
  RunTo(0.3);

  transport_.PlayOrPause();  // playing -> paused
  EXPECT_EQ(transport_.State(), Transport::PlayState::Paused);
  EXPECT_TRUE(transport_.Paused());
  EXPECT_FALSE(transport_.IsPlaying());
  EXPECT_EQ(transport_.Stream(), chan);
  const double pausedAt = StreamSeconds(chan);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A stream that kept playing would have moved by about 0.3 s during the sleep, well beyond this
  // margin.
  EXPECT_NEAR(StreamSeconds(chan), pausedAt, 0.05);
  EXPECT_EQ(resumed.count(), 0);

  transport_.PlayOrPause();  // paused -> playing, same stream
  EXPECT_FALSE(transport_.Paused());
  EXPECT_TRUE(transport_.IsPlaying());
  EXPECT_EQ(transport_.Stream(), chan);
  RunTo(pausedAt + 0.2);
  // The first start from the stopped state did not count as a resume, as the 0 above shows;
  // leaving the pause does.
  EXPECT_EQ(resumed.count(), 1);
}

TEST_F(TransportPlay, PlayAndPauseActInOneDirectionOnly) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  transport_.Pause();  // stopped: nothing
  EXPECT_EQ(transport_.State(), Transport::PlayState::Stopped);
  transport_.Play();  // stopped -> playing
  ASSERT_EQ(transport_.State(), Transport::PlayState::Playing);
  const HSTREAM chan = transport_.Stream();
  transport_.Play();  // playing: left alone
  EXPECT_EQ(transport_.State(), Transport::PlayState::Playing);
  // The state alone would not show a restart, but a new handle would.
  EXPECT_EQ(transport_.Stream(), chan);
  transport_.Pause();
  EXPECT_EQ(transport_.State(), Transport::PlayState::Paused);
  transport_.Pause();  // paused: stays paused
  EXPECT_EQ(transport_.State(), Transport::PlayState::Paused);
  transport_.Play();  // paused -> playing, same stream
  EXPECT_EQ(transport_.State(), Transport::PlayState::Playing);
  EXPECT_EQ(transport_.Stream(), chan);
}

TEST_F(TransportPlay, PlayPauseWithAnEmptyListDoesNothing) {
  QSignalSpy state(&transport_, &Transport::stateChanged);
  QSignalSpy label(&transport_, &Transport::playingLabelChanged);
  transport_.PlayOrPause();
  // 0 means that no stream was opened.
  EXPECT_EQ(transport_.Stream(), 0u);
  EXPECT_EQ(state.count(), 0);
  EXPECT_EQ(label.count(), 0);
  EXPECT_FALSE(transport_.Paused());
}

TEST_F(TransportPlay, PressOnTheSliderPausesAndDraggingSeeks) {
  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav")});
  transport_.PlaySelected();
  const HSTREAM chan = transport_.Stream();

  transport_.PositionBar().SetPosition(50);  // while playing: the stream does not move
  // The stream plays on meanwhile, so this is an upper bound: it is far below the 50 shown by the
  // bar, which moved alone.
  EXPECT_LT(StreamSeconds(chan), 40);

  transport_.HoldForSeek();
  EXPECT_TRUE(transport_.Paused());
  EXPECT_FALSE(transport_.IsPlaying());
  transport_.PositionBar().SetPosition(20);
  // Once held, each move of the bar takes the stream along, with no release in between.
  EXPECT_NEAR(StreamSeconds(chan), 20.0, 0.05);
  transport_.PositionBar().SetPosition(40);
  EXPECT_NEAR(StreamSeconds(chan), 40.0, 0.05);

  transport_.Tick();  // paused: the bar stays where it was put
  EXPECT_EQ(transport_.PositionBar().Position(), 40);

  transport_.PlayOrPause();
  EXPECT_FALSE(transport_.Paused());
  // Playing goes on from the last place the slider was dragged to, not from where it was pressed.
  RunTo(40.2);
}

TEST_F(TransportPlay, StopEndsPlaybackAndKeepsTheVolume) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  transport_.VolumeBar().SetPosition(40);
  transport_.PlaySelected();
  // Switched on so that there is something for Stop to switch off.
  transport_.SetSegmentLoopOn(true);
  const HSTREAM chan = transport_.Stream();
  transport_.PositionBar().SetMaximum(5);

  transport_.Stop();

  ExpectStopped(transport_, info_);
  EXPECT_FALSE(IsLive(chan));
  EXPECT_FALSE(transport_.SegmentLoopOn());
  // Still 100 - 40: a stop by the user does not bring in the saved volume, unlike the end of the
  // list.
  EXPECT_EQ(BASS_GetVolume(), 60u);
  EXPECT_EQ(transport_.PositionBar().Maximum(), 5);  // kept while hidden
}

TEST_F(TransportPlay, BackAndNextStopAtBothEndsWhateverRepeatSays) {
  const QByteArray a = MakeTone("a.wav", 1);
  const QByteArray b = MakeTone("b.wav", 1);
  AddEntries({a, b});
  // Both are on to show that these two commands ignore them: with repeat, a track ending on the
  // last entry would wrap to 0, while Next stops there.
  transport_.SetRepeat(true);
  transport_.SetShuffle(true);

  playlist_.Select(0);
  transport_.PlaySelected();
  transport_.Previous();
  ExpectStopped(transport_, info_);
  EXPECT_EQ(playlist_.SelectedIndex(), 0);

  // Works from the stopped state too, counting from the entry that is still selected: 0 becomes 1.
  transport_.Next();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_TRUE(transport_.IsPlaying());
  transport_.Next();
  ExpectStopped(transport_, info_);
  EXPECT_EQ(playlist_.SelectedIndex(), 1);

  transport_.Previous();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_TRUE(transport_.IsPlaying());
  EXPECT_EQ(transport_.PlayingLabel(), playlist_.Label(0));
}

TEST_F(TransportPlay, NextWithNoSelectionPlaysTheFirstEntry) {
  AddEntries({MakeTone("a.wav", 1), MakeTone("b.wav", 1)});
  // -1 stands for no selection, and the entry after it is 0.
  playlist_.Select(-1);
  transport_.Next();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_TRUE(transport_.IsPlaying());
}

TEST_F(TransportPlay, OutputVolumeIsHundredMinusTheVolumeBar) {
  for (int position : {0, 1, 37, 100}) {
    transport_.VolumeBar().SetPosition(position);
    EXPECT_EQ(BASS_GetVolume(), static_cast<std::uint32_t>(100 - position)) << "bar at " << position;
  }
  transport_.VolumeBar().SetPosition(150);
  // The bar limits 150 to its maximum of 100, so the output ends at 0 and the subtraction cannot
  // go below it.
  EXPECT_EQ(BASS_GetVolume(), 0u);
}

TEST_F(TransportPlay, TimerFollowsTheStreamAndKeepsTheBarAtZeroWithoutOne) {
  transport_.Tick();
  EXPECT_EQ(transport_.PositionBar().Position(), 0);

  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav")});
  transport_.PlaySelected();
  // Moved in the engine, so the bar does not know of it until the tick reads the position.
  BASS_ChannelSetPosition(transport_.Stream(), BASS_ChannelSeconds2Bytes(transport_.Stream(), 20.0f));
  RunTo(20.0);
  transport_.Tick();
  EXPECT_GE(transport_.PositionBar().Position(), 20);
  // The track keeps playing between the wait and the tick, so a range is accepted and a slow
  // machine does not fail the test.
  EXPECT_LT(transport_.PositionBar().Position(), 50);
  EXPECT_TRUE(transport_.IsPlaying());
}

}  // namespace
}  // namespace zefo::test
