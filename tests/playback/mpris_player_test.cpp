// SPDX-License-Identifier: GPL-3.0-or-later
// The media controls' view of the player on the real transport and engine:
// which commands each state allows, what the commands do, seeking, the
// track's metadata and what is reported as changed.

#include "mpris/media_commands.h"
#include "mpris/mpris_player.h"
#include "playlist/file_url.h"
#include "test_env.h"
#include "transport_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>

#include <cmath>
#include <limits>

namespace zefo::test {
namespace {

// Sends commands through mpris_ and checks what they did to transport_ and playlist_, or changes
// those two and checks what mpris_ then answers. State is read straight after a call, but signals
// are counted only after Settle() has run the event loop, because changes are gathered until then.
// Where earlier changes would spoil a count, Settle() also runs before the QSignalSpy is made.
// Playlist entries are encoded byte paths, so fixture names are encoded here first.
QByteArray FixturePath(const QString& name) { return QFile::encodeName(Fixture(name)); }

class MprisPlayerTest : public TransportTest {
 protected:
  // The reports made once the events so far have been handled.
  static void Settle() { QCoreApplication::processEvents(); }

  int quits_ = 0;
  // The first callback does nothing; the second counts calls, so Quit can be tested without ending
  // the process. quits_ stands before mpris_ and so exists before the lambda can be called.
  MprisPlayer mpris_{transport_, playlist_, {[] {}, [this] { ++quits_; }}};
};

// The tests fill this by position: play, pause, next, previous, seek, then the status. Swapping
// two of the bools would still compile and silently change what is expected.
struct Can {
  bool play, pause, next, previous, seek;
  QString status;
};

// `state` labels the failures, since one test calls this for several states in a row. CanControl
// is static and so must be true in all of them.
void ExpectCan(const MprisPlayer& m, const Can& can, const char* state) {
  SCOPED_TRACE(state);
  EXPECT_EQ(m.CanPlay(), can.play);
  EXPECT_EQ(m.CanPause(), can.pause);
  EXPECT_EQ(m.CanGoNext(), can.next);
  EXPECT_EQ(m.CanGoPrevious(), can.previous);
  EXPECT_EQ(m.CanSeek(), can.seek);
  EXPECT_EQ(m.PlaybackStatus(), can.status);
  EXPECT_TRUE(MprisPlayer::CanControl());
}

TEST_F(MprisPlayerTest, CanPropertiesSayWhetherTheCommandWouldAct) {
  ExpectCan(mpris_, {false, false, false, false, false, "Stopped"}, "empty playlist");
  // With no entries both commands must do nothing rather than start or select something.
  mpris_.PlayPause();
  mpris_.Next();
  EXPECT_FALSE(transport_.IsPlaying());

  AddEntries({FixturePath("cbr128_5s.mp3"), FixturePath("tone_5s.ogg"), FixturePath("cbr128_noinfo_5s.mp3")});
  playlist_.Select(0);
  // Selecting does not start anything, so only Play and a move to a neighbour are possible: Next
  // on entry 0 of 3, Previous on entry 2.
  ExpectCan(mpris_, {true, false, true, false, false, "Stopped"}, "stopped on the first entry");
  playlist_.Select(2);
  ExpectCan(mpris_, {true, false, false, true, false, "Stopped"}, "stopped on the last entry");
  // Next has nothing to do there: nothing starts, the selection stays.
  mpris_.Next();
  EXPECT_FALSE(transport_.IsPlaying());
  EXPECT_EQ(playlist_.SelectedIndex(), 2);

  mpris_.Play();
  // While stopped here CanGoNext was false; playing makes it true on the same entry, since Next
  // now has an effect even without a following track.
  ExpectCan(mpris_, {true, true, true, true, true, "Playing"}, "playing the last entry: Next would stop it");
  mpris_.Pause();
  ExpectCan(mpris_, {true, true, true, true, true, "Paused"}, "paused");
  mpris_.Stop();
  // Stop keeps the selection on entry 2, so the answers are the ones from before Play.
  ExpectCan(mpris_, {true, false, false, true, false, "Stopped"}, "stopped again");
}

TEST_F(MprisPlayerTest, CommandsRunTheTransportsOwn) {
  AddEntries({FixturePath("cbr128_5s.mp3"), FixturePath("tone_5s.ogg")});
  playlist_.Select(0);

  mpris_.Pause();  // nothing plays: nothing to pause
  EXPECT_FALSE(transport_.IsPlaying());
  EXPECT_FALSE(transport_.Paused());

  mpris_.Play();
  // The handle is kept for comparison: an equal handle later shows that the track went on or
  // resumed, while a file opened anew would have started over.
  const HSTREAM first = transport_.Stream();
  ASSERT_TRUE(IsLive(first));
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(0));
  mpris_.Play();  // already playing: the same stream plays on
  EXPECT_EQ(transport_.Stream(), first);
  EXPECT_TRUE(IsLive(first));

  mpris_.Pause();
  EXPECT_TRUE(transport_.Paused());
  mpris_.Pause();  // already paused
  EXPECT_TRUE(transport_.Paused());
  mpris_.Play();  // resumes the same stream
  EXPECT_FALSE(transport_.Paused());
  EXPECT_EQ(transport_.Stream(), first);
  mpris_.PlayPause();
  EXPECT_TRUE(transport_.Paused());
  mpris_.PlayPause();
  EXPECT_TRUE(transport_.IsPlaying());

  // Next and Previous move the selection and start that entry in one step, so both the index and
  // the playing path are checked.
  mpris_.Next();
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(1));
  mpris_.Previous();
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(0));
  mpris_.Previous();  // Back on the first entry stops, as the window's does
  EXPECT_FALSE(transport_.IsPlaying());
  EXPECT_TRUE(transport_.PlayingPath().isEmpty());

  mpris_.Play();
  mpris_.Stop();
  EXPECT_FALSE(transport_.IsPlaying());
  EXPECT_FALSE(IsLive(transport_.Stream()));

  // Quit goes out through the second callback and must call it exactly once.
  mpris_.Quit();
  EXPECT_EQ(quits_, 1);
}

TEST_F(MprisPlayerTest, MediaKeysAreTheCommandsDesktopsGiveThem) {
  // The Play key toggles just as the toggle key does, so pressing it during playback pauses.
  // Key_Play is a different Qt key from Key_MediaPlay and, like F5, must map to no command.
  const struct {
    int key;
    std::optional<MediaCommand> command;
  } cases[] = {
      {Qt::Key_MediaPlay, MediaCommand::PlayPause},  {Qt::Key_MediaTogglePlayPause, MediaCommand::PlayPause},
      {Qt::Key_MediaPause, MediaCommand::Pause},     {Qt::Key_MediaStop, MediaCommand::Stop},
      {Qt::Key_MediaNext, MediaCommand::Next},       {Qt::Key_MediaPrevious, MediaCommand::Previous},
      {Qt::Key_Play, std::nullopt},                  {Qt::Key_F5, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MediaKeyCommand(c.key), c.command) << c.key;
}

TEST_F(MprisPlayerTest, SeekMovesWithinTheTrackAndPastItsEndGoesToTheNext) {
  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav"), FixturePath("cbr128_5s.mp3")});
  playlist_.Select(0);
  mpris_.Play();
  // The spy is made after Play but before the first Settle(), so a jump wrongly reported for the
  // start of the track would still be caught.
  QSignalSpy seeked(&mpris_, &MprisPlayer::seeked);
  Settle();
  EXPECT_EQ(seeked.count(), 0) << "a track that starts is no jump";

  // Offsets are microseconds relative to the current position: 20'000'000 from the start is 20 s,
  // which the position bar shows as 20 whole seconds. The stream plays on meanwhile, hence the
  // tolerance of half a second.
  mpris_.Seek(20'000'000);
  EXPECT_EQ(transport_.PositionBar().Position(), 20);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 20.0, 0.5);
  Settle();
  ASSERT_EQ(seeked.count(), 1);
  // The signal carries the new absolute position in microseconds, not the offset that was asked
  // for.
  EXPECT_NEAR(seeked.at(0).at(0).toLongLong() / 1e6, 20.0, 0.5);

  mpris_.Seek(-100'000'000);  // before the start: the start
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 0.0, 0.5);
  EXPECT_EQ(transport_.PositionBar().Position(), 0);

  // SetPosition needs the current track's id and a place inside it.
  const QDBusObjectPath track = mpris_.TrackId();
  // Three calls that must be ignored: an id that is not the current track's, 61 s in a 60 s track,
  // and a negative position. The seek before left the bar at 0, so a call that got through would
  // show as a move or a change of track.
  mpris_.SetPosition(QDBusObjectPath("/zefo/track/0"), 30'000'000);
  mpris_.SetPosition(track, 61'000'000);
  mpris_.SetPosition(track, -1);
  EXPECT_EQ(transport_.PositionBar().Position(), 0);
  mpris_.SetPosition(track, 30'000'000);
  EXPECT_EQ(transport_.PositionBar().Position(), 30);
  EXPECT_NEAR(mpris_.Position() / 1e6, 30.0, 0.5);

  // About 30 s plus 100 s is 130 s, beyond the 60 s track. Seek then moves on, whereas SetPosition
  // with a place past the end did nothing.
  mpris_.Seek(100'000'000);  // past the end: Next
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(1));
  // Ids belong to the track being played, so a client still holding the old one cannot move the
  // new track.
  EXPECT_NE(mpris_.TrackId(), track);
}

TEST_F(MprisPlayerTest, OffsetsAtTheEndsOfTheRangeSaturate) {
  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav"), FixturePath("cbr128_5s.mp3")});
  playlist_.Select(0);
  mpris_.Play();
  mpris_.Seek(10'000'000);
  ASSERT_EQ(transport_.PositionBar().Position(), 10);

  // The lowest 64-bit value has no positive counterpart, so code that negates the offset would
  // overflow on it.
  mpris_.Seek(std::numeric_limits<qint64>::min());  // before the start: the start
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(transport_.PositionBar().Position(), 0);

  mpris_.Seek(10'000'000);
  // 10'000'000 plus the highest value does not fit in 64 bits. A sum that wrapped would turn
  // negative and look like a seek to the start, leaving entry 0 selected.
  mpris_.Seek(std::numeric_limits<qint64>::max());  // past the end: the next track
  EXPECT_EQ(playlist_.SelectedIndex(), 1);
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(1));

  // Both extremes are outside the track, so SetPosition ignores them: the second track goes on
  // from its start and is not skipped.
  mpris_.SetPosition(mpris_.TrackId(), std::numeric_limits<qint64>::max());
  mpris_.SetPosition(mpris_.TrackId(), std::numeric_limits<qint64>::min());
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(1));
  EXPECT_EQ(transport_.PositionBar().Position(), 0);
}

TEST_F(MprisPlayerTest, SeekingAPausedTrackKeepsItPausedAndReportsOneJump) {
  AddEntries({FixturePath("tone_44k_stereo_16_60s.wav")});
  PlayAndPauseAt(10);
  // Handles the events of starting and pausing first, so that the spy made next sees only the
  // seeks.
  Settle();
  QSignalSpy seeked(&mpris_, &MprisPlayer::seeked);
  mpris_.Seek(5'000'000);
  Settle();
  EXPECT_TRUE(transport_.Paused());
  EXPECT_EQ(mpris_.PlaybackStatus(), "Paused");
  // 10 s plus 5 s. The stream stands still while paused, which allows a tighter tolerance than in
  // the tests on a playing track.
  EXPECT_EQ(transport_.PositionBar().Position(), 15);
  EXPECT_NEAR(StreamSeconds(transport_.Stream()), 15.0, 0.3);
  // The seek moves both the bar and the stream, yet must be reported once, not once for each.
  ASSERT_EQ(seeked.count(), 1);

  // The position bar dragged while paused is a jump too.
  transport_.PositionBar().SetPosition(40);
  Settle();
  ASSERT_EQ(seeked.count(), 2);
  EXPECT_NEAR(seeked.at(1).at(0).toLongLong() / 1e6, 40.0, 0.3);
}

TEST_F(MprisPlayerTest, MetadataComesFromTheTagOrTheFileTitle) {
  const QByteArray tagged = FixturePath("id3v2_and_v1_5s.mp3");
  const QByteArray plain = FixturePath("tone_5s.ogg");
  AddEntries({tagged, plain});
  EXPECT_TRUE(mpris_.Metadata().isEmpty()) << "nothing plays";

  playlist_.Select(0);
  mpris_.Play();
  Settle();
  QVariantMap m = mpris_.Metadata();
  EXPECT_EQ(m.value("xesam:title").toString(), "Title One");
  // MPRIS defines the artist as a list of strings, so even a single name comes as a list of one.
  EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Artist One"});
  EXPECT_FALSE(m.contains("xesam:album")) << "an empty album is left out";
  EXPECT_EQ(m.value("xesam:url").toString(), FileUrl(tagged));
  EXPECT_NEAR(m.value("mpris:length").toLongLong() / 1e6, 5.0, 0.1);
  // MPRIS wants the length as a signed 64-bit integer. The check above would pass with a double or
  // an int too, but those go over D-Bus as another type.
  EXPECT_EQ(m.value("mpris:length").metaType(), QMetaType::fromType<qlonglong>());
  EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>(), mpris_.TrackId());

  mpris_.Next();
  Settle();
  m = mpris_.Metadata();
  // Without a title tag the file name stands in, less its extension: "tone_5s.ogg" gives
  // "tone_5s". A missing artist has no such substitute and its key is left out.
  EXPECT_EQ(m.value("xesam:title").toString(), "tone_5s");
  EXPECT_FALSE(m.contains("xesam:artist"));
  EXPECT_EQ(m.value("xesam:url").toString(), FileUrl(plain));

  // The same file again is another track.
  const QDBusObjectPath before = mpris_.TrackId();
  // Starts the entry that is already playing once more. The path stays the same, so only a new id
  // tells clients that playback began afresh.
  transport_.PlaySelected();
  Settle();
  EXPECT_NE(mpris_.TrackId(), before);
  EXPECT_EQ(mpris_.Metadata().value("mpris:trackid").value<QDBusObjectPath>(), mpris_.TrackId());

  mpris_.Stop();
  Settle();
  EXPECT_TRUE(mpris_.Metadata().isEmpty());
  // MPRIS reserves this path for the case that there is no current track.
  EXPECT_EQ(mpris_.TrackId().path(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

TEST_F(MprisPlayerTest, ChangesAreReportedOnceAndNeverOnTheClock) {
  AddEntries({FixturePath("cbr128_5s.mp3"), FixturePath("tone_5s.ogg")});
  playlist_.Select(0);
  // Adding and selecting change properties too; they are reported here, before the spy exists.
  Settle();
  QSignalSpy reports(&mpris_, &MprisPlayer::propertiesChanged);

  mpris_.Play();
  Settle();
  // Play changes several properties at once, and they must arrive together in one report.
  // takeFirst() empties the spy, so each later step expects a count of 1 again.
  ASSERT_EQ(reports.count(), 1);
  QVariantMap changed = reports.takeFirst().at(0).toMap();
  EXPECT_EQ(changed.value("PlaybackStatus").toString(), "Playing");
  EXPECT_TRUE(changed.contains("Metadata"));
  EXPECT_EQ(changed.value("CanSeek").toBool(), true);

  // A change of track goes through "not playing" inside PlayFile; the report
  // holds only the new track.
  mpris_.Next();
  Settle();
  ASSERT_EQ(reports.count(), 1);
  changed = reports.takeFirst().at(0).toMap();
  // The status was "Playing" before and is again once the events are handled, so it is no change
  // and must be absent.
  EXPECT_FALSE(changed.contains("PlaybackStatus"));
  EXPECT_EQ(changed.value("Metadata").toMap().value("xesam:title").toString(), "tone_5s");

  // The position timer's ticks move the position and report nothing.
  RunTo(1.2);
  transport_.Tick();
  Settle();
  EXPECT_EQ(transport_.PositionBar().Position(), 1);
  EXPECT_EQ(reports.count(), 0);

  transport_.VolumeBar().SetPosition(30);
  transport_.SetShuffle(true);
  Settle();
  ASSERT_EQ(reports.count(), 1);
  changed = reports.takeFirst().at(0).toMap();
  // Comparing the whole map shows that two changes made before the events are handled share one
  // report and that nothing else is in it. Bar position 30 is volume (100 - 30) / 100 = 0.7.
  EXPECT_EQ(changed, (QVariantMap{{"Volume", 0.7}, {"Shuffle", true}}));

  mpris_.Stop();
  Settle();
  ASSERT_EQ(reports.count(), 1);
  changed = reports.takeFirst().at(0).toMap();
  EXPECT_EQ(changed.value("PlaybackStatus").toString(), "Stopped");
  EXPECT_TRUE(changed.value("Metadata").toMap().isEmpty());
}

TEST_F(MprisPlayerTest, VolumeLoopAndShuffleAreTheBarAndTheMarks) {
  // The bar runs opposite to the volume: 0 is loudest and 100 is silent, so 20 reads as 0.8.
  transport_.VolumeBar().SetPosition(20);
  EXPECT_DOUBLE_EQ(mpris_.Volume(), 0.8);
  const struct {
    double volume;
    int bar;
  } volumes[] = {{0.25, 75}, {1.0, 0}, {0.0, 100}, {2.0, 0}, {-1.0, 100}, {0.333, 67}};
  // The bar gets 100 minus the volume in percent, held to 0..100 and rounded: 0.25 gives 75, 2.0
  // gives 0, -1.0 gives 100, and 0.333 gives 66.7, so 67.
  for (const auto& v : volumes) {
    mpris_.SetVolume(v.volume);
    EXPECT_EQ(transport_.VolumeBar().Position(), v.bar) << v.volume;
    EXPECT_EQ(BASS_GetVolume(), static_cast<std::uint32_t>(100 - v.bar)) << "the output follows the bar";
  }
  // NaN compares false with everything, so a range check alone may let it through to the bar. It
  // must be ignored, which leaves the 67 of the last row.
  mpris_.SetVolume(std::nan(""));
  EXPECT_EQ(transport_.VolumeBar().Position(), 67);

  EXPECT_EQ(mpris_.LoopStatus(), "None");
  mpris_.SetLoopStatus("Playlist");
  EXPECT_TRUE(transport_.Repeat());
  EXPECT_EQ(mpris_.LoopStatus(), "Playlist");
  mpris_.SetLoopStatus("Track");  // no such mode: nothing changes
  EXPECT_EQ(mpris_.LoopStatus(), "Playlist");
  mpris_.SetLoopStatus("None");
  EXPECT_FALSE(transport_.Repeat());

  mpris_.SetShuffle(true);
  EXPECT_TRUE(transport_.Shuffle());
  // Changed on the transport's side this time: mpris_ must give the current mark, not the value
  // last set through it.
  transport_.SetShuffle(false);
  EXPECT_FALSE(mpris_.Shuffle());
}

TEST_F(MprisPlayerTest, OpenUriPlaysAFileAsASecondStartWould) {
  AddEntries({FixturePath("cbr128_5s.mp3")});
  const QString list = NewTempDir("open") + "/two.plf";
  // A playlist file holds one path per line, ended here by CR LF, which must not become part of
  // the path.
  WriteFile(list, FixturePath("tone_5s.ogg") + "\r\n" + FixturePath("cbr128_noinfo_5s.mp3") + "\r\n");

  // Opening a list replaces the entries that were there and starts the first of the new ones; a
  // single song, further down, does the same with a list of one.
  mpris_.OpenUri(FileUrl(QFile::encodeName(list)));
  EXPECT_EQ(playlist_.Paths(), (QList<QByteArray>{FixturePath("tone_5s.ogg"), FixturePath("cbr128_noinfo_5s.mp3")}));
  EXPECT_EQ(playlist_.SelectedIndex(), 0);
  EXPECT_EQ(transport_.PlayingPath(), playlist_.Path(0));

  const QByteArray song = FixturePath("id3v2_and_v1_5s.mp3");
  mpris_.OpenUri(FileUrl(song));
  EXPECT_EQ(playlist_.Paths(), QList<QByteArray>{song});
  EXPECT_EQ(transport_.PlayingPath(), song);
  EXPECT_EQ(BASS_GetVolume(), static_cast<std::uint32_t>(100 - transport_.VolumeBar().Position()));

  // Only what a drop would take as one file: no other scheme, no folder, no
  // file of another kind, nothing missing.
  const QString dir = NewTempDir("open-refused");
  // Each name tests one rule: "passwd" has no extension, "notes.txt.mp3.txt" has mp3 only in the
  // middle, and "folder.mp3" ends correctly but is a folder.
  WriteFile(dir + "/passwd", "root:x:0:0:root:/root:/bin/bash\n");
  WriteFile(dir + "/notes.txt.mp3.txt", "text");
  QDir().mkpath(dir + "/folder.mp3");
  const QStringList refused = {"http://example.org/a.mp3", "file://elsewhere/a.mp3", "not a uri", "",
                               FileUrl(QFile::encodeName(dir + "/passwd")),
                               FileUrl(QFile::encodeName(dir + "/notes.txt.mp3.txt")),
                               FileUrl(QFile::encodeName(dir + "/folder.mp3")), FileUrl(QFile::encodeName(dir)),
                               FileUrl(QFile::encodeName(dir + "/missing.mp3"))};
  for (const QString& uri : refused) {
    EXPECT_FALSE(MprisPlayer::CanOpenUri(uri)) << uri.toStdString();
    // OpenUri is called although CanOpenUri said no, since it must refuse by itself. The song
    // opened before has to remain the only entry and go on playing.
    mpris_.OpenUri(uri);
  }
  EXPECT_EQ(playlist_.Paths(), QList<QByteArray>{song});
  EXPECT_EQ(transport_.PlayingPath(), song);
  EXPECT_TRUE(boxes_.isEmpty());
}

}  // namespace
}  // namespace zefo::test
