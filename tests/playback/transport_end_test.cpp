// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport_harness.h"

#include "test_env.h"

#include <QFile>
#include <QSet>

#include <cmath>

namespace zefo::test {
namespace {

// Tests what a tick does once a track has reached its end: play on in order, at random or from the
// start, or stop. A test places the real stream at its end, waits until that position is heard,
// and calls Tick itself, as the harness keeps the timer stopped. SetUp gives three short tones, a
// saved volume of 37 and a volume bar at 10. A playing track therefore means an output of 100 - 10
// = 90 and a finished list means 37, so the volume alone shows which way the transport went.
class TransportEnd : public TransportTest {
 protected:
  void SetUp() override {
    AddEntries({MakeTone("a.wav", 1), MakeTone("b.wav", 1.2), MakeTone("c.wav", 1.4)});
    transport_.SetSavedVolume(37);
    transport_.VolumeBar().SetPosition(10);
  }
  // Plays `index`, runs it to its end and lets the timer tick.
  void PlayToEndAndTick(int index) {
    playlist_.Select(index);
    transport_.PlaySelected();
    // A failed ASSERT leaves only this helper, not the test that called it, so later expectations
    // still run and may fail as well.
    ASSERT_TRUE(transport_.IsPlaying());
    RunToEnd();
    transport_.Tick();
  }
  void ExpectPlaying(int index) {
    EXPECT_EQ(playlist_.SelectedIndex(), index);
    EXPECT_TRUE(transport_.IsPlaying());
    EXPECT_TRUE(IsLive(transport_.Stream()));
    EXPECT_EQ(transport_.PlayingLabel(), playlist_.Label(index));
    EXPECT_EQ(BASS_GetVolume(), 90u);
  }
  void ExpectStoppedWithSavedVolume() {
    EXPECT_FALSE(transport_.IsPlaying());
    // The stream of the finished track must be freed, not just silent.
    EXPECT_FALSE(IsLive(transport_.Stream()));
    EXPECT_FALSE(transport_.PositionBar().Enabled());
    EXPECT_EQ(BASS_GetVolume(), 37u);
  }
};

TEST_F(TransportEnd, InOrderPlaysTheNextEntry) {
  PlayToEndAndTick(0);
  ExpectPlaying(1);
}

TEST_F(TransportEnd, InOrderStopsAfterTheLastAndRestoresTheSavedVolume) {
  PlayToEndAndTick(2);
  ExpectStoppedWithSavedVolume();
  EXPECT_EQ(playlist_.SelectedIndex(), 2);
}

TEST_F(TransportEnd, InOrderWithRepeatWrapsToTheFirst) {
  transport_.SetRepeat(true);
  PlayToEndAndTick(2);
  ExpectPlaying(0);
}

TEST_F(TransportEnd, RandomNeverRepeatsTheCurrentEntry) {
  transport_.SetShuffle(true);
  for (bool repeat : {false, true}) {
    transport_.SetRepeat(repeat);
    int current = 1;
    playlist_.Select(current);
    // Each pass starts again from entry 1, so the result with repeat does not hang on where the
    // pass without it ended.
    transport_.PlaySelected();
    QSet<int> reached;
    for (int round = 0; round < 8; ++round) {
      RunToEnd();
      transport_.Tick();
      const int next = playlist_.SelectedIndex();
      EXPECT_NE(next, current) << "round " << round;
      ExpectPlaying(next);
      reached.insert(next);
      current = next;
    }
    // Each entry differs from the one before it, so two rounds are enough to reach two indexes,
    // for example 0 and then 1.
    EXPECT_GE(reached.size(), 2);
  }
}

TEST_F(TransportEnd, RandomSingleEntryReplaysOnlyWithRepeat) {
  // The three tones from SetUp have to go first, or a random choice would have other entries to
  // take.
  playlist_.Clear();
  AddEntries({MakeTone("only.wav", 1)});
  transport_.SetShuffle(true);
  transport_.SetRepeat(true);
  PlayToEndAndTick(0);
  ExpectPlaying(0);
  const HSTREAM second = transport_.Stream();
  RunToEnd();
  transport_.Tick();
  ExpectPlaying(0);
  // Label, index and state look the same whether the entry was started again or left alone. A new
  // handle shows that it was opened anew.
  EXPECT_NE(transport_.Stream(), second);

  transport_.SetRepeat(false);
  RunToEnd();
  transport_.Tick();
  ExpectStoppedWithSavedVolume();
}

TEST_F(TransportEnd, AnEmptiedListStopsAndRestoresTheSavedVolume) {
  playlist_.Select(0);
  transport_.PlaySelected();
  RunToEnd();
  // The list is emptied between the end of the track and the tick that notices it. Repeat is on,
  // yet with no entries there is nothing to wrap to, so playback stops.
  playlist_.Clear();
  transport_.SetRepeat(true);
  transport_.Tick();
  ExpectStoppedWithSavedVolume();
}

TEST_F(TransportEnd, OutputStaysSilentWhenTheNextEntryDoesNotPlay) {
  playlist_.Clear();
  AddEntries({MakeTone("a.wav", 1)});
  playlist_.AppendEntries({PlaylistEntry{"gone", "/nonexistent/gone.wav"}});
  PlayToEndAndTick(0);
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_FALSE(transport_.IsPlaying());
  // 0 is neither the 90 of a playing track nor the saved 37: the output is turned down when a
  // track ends, and a next entry that fails to start does not bring it back.
  EXPECT_EQ(BASS_GetVolume(), 0u);
}

TEST_F(TransportEnd, NothingHappensBeforeTheEnd) {
  playlist_.Select(2);
  transport_.PlaySelected();
  transport_.Tick();
  // The last entry is used without repeat, so an end noticed too early would stop playback and set
  // the volume to 37.
  EXPECT_EQ(playlist_.SelectedIndex(), 2);
  EXPECT_TRUE(transport_.IsPlaying());
  EXPECT_EQ(BASS_GetVolume(), 90u);
}

TEST_F(TransportEnd, APausedTrackAtItsEndAdvancesToo) {
  playlist_.Select(0);
  transport_.PlaySelected();
  transport_.HoldForSeek();
  transport_.PositionBar().SetPosition(transport_.PositionBar().Maximum());  // dragged to the end while paused
  transport_.Tick();
  ExpectPlaying(1);
  // The pause belonged to the finished track and must not carry over to the next one.
  EXPECT_FALSE(transport_.Paused());
}

// While the position moves, the maximum first measured stands: a stream that
// turns out longer (a length that grew) ends for the timer at that maximum.
TEST_F(TransportEnd, TheLengthIsNotReadAgainWhileThePositionMoves) {
  playlist_.Clear();
  AddEntries({QFile::encodeName(Fixture("tone_44k_stereo_16_5s.wav")), MakeTone("after.wav", 1)});
  playlist_.Select(0);
  transport_.PlaySelected();
  ASSERT_EQ(transport_.PositionBar().Maximum(), 5);
  transport_.HoldForSeek();
  // The real length is 5. If the tick read it again, second 2 would no longer be the end and entry
  // 0 would go on.
  transport_.PositionBar().SetMaximum(2);   // as if 2 s had been measured at the start
  transport_.PositionBar().SetPosition(1);  // dragged there while paused
  const HSTREAM chan = transport_.Stream();
  BASS_ChannelSetPosition(chan, BASS_ChannelSeconds2Bytes(chan, 2.0f));
  // The stream is held, so once the heard position rounds to 2 it stays there until the tick.
  ASSERT_TRUE(PollUntil([&] { return std::nearbyint(StreamSeconds(chan)) == 2; }));

  transport_.Tick();  // 1 -> 2: moved, so the length is not read again
  ExpectPlaying(1);
}

TEST_F(TransportEnd, ATrackThatStopsShortEndsOnceItsPositionStandsStill) {
  // A WAV whose data is cut to 10 s while it plays, its header still saying 60 s.
  const QString path = TempRoot() + "/cut.wav";
  // The file is cut further down, so a copy is used and the fixture stays whole. QFile::copy does
  // not overwrite, so the target must not exist yet.
  ASSERT_TRUE(QFile::copy(Fixture("tone_44k_stereo_16_60s.wav"), path));
  playlist_.Clear();
  AddEntries({QFile::encodeName(path), MakeTone("after.wav", 1)});
  playlist_.Select(0);
  transport_.PlaySelected();
  ASSERT_EQ(transport_.PositionBar().Maximum(), 60);
  const HSTREAM chan = transport_.Stream();
  const std::uint64_t measured = BASS_StreamGetLength(chan);
  // 44 bytes of header, then 10 seconds of 44100 frames with 4 bytes each (two channels of 16
  // bits), 1764044 bytes in all.
  ASSERT_TRUE(QFile::resize(path, 44 + 10 * 44100 * 4));
  // Starting at 9.5 s leaves half a second to play before the data runs out.
  BASS_ChannelSetPosition(chan, BASS_ChannelSeconds2Bytes(chan, 9.5f));
  // Both conditions are needed: the engine must have noticed the shorter file, and the sound must
  // be close enough to the cut to round to 10.
  ASSERT_TRUE(PollUntil([&] { return BASS_StreamGetLength(chan) < measured && StreamSeconds(chan) >= 9.9; }));

  transport_.Tick();  // the bar follows to 10 s
  EXPECT_EQ(transport_.PositionBar().Position(), 10);
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  transport_.Tick();  // standing still: the length is read again and the track has ended
  ExpectPlaying(1);
}

}  // namespace
}  // namespace zefo::test
