// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's transport: the one current stream with its state (stopped,
// playing, paused, or at its end until the position timer notices), the
// commands play or pause, stop, next, previous and play an entry, seeking,
// the volume, the one-second position timer that notices the end of a track
// and chooses the next entry (in order, at random, wrapping or stopping), and
// the segment loop that repeats a stretch of a paused track.
//
// The current entry is always the playlist's selected entry: every command
// reads the selection, and every automatic change of track moves it first.
//
// The state is what is heard. While the sound server is gone (the engine's
// OutputHeard), a track that played is paused, and one that a command starts
// or resumes waits paused; once a server answers they go on from where they
// were heard, unless the user paused or stopped meanwhile. Neither the
// segment loop nor the end of a track acts while nothing is heard.
// The position and the volume are kept as track bars without a display,
// which a window's sliders may mirror; everything else is reported by
// signals.

#include "engine/bass.h"
#include "playback/segment_loop.h"
#include "playback/stream_handle.h"
#include "playback/track_bar.h"
#include "playlist/playback_control.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <random>

namespace zefo {

class InfoLine;
class PlaylistModel;

class Transport : public QObject, public PlaybackControl {
  Q_OBJECT

 public:
  // Ended: the stream ran to its end and the position timer has not yet
  // started the next entry; it counts as playing.
  enum class PlayState { Stopped, Playing, Paused, Ended };
  Q_ENUM(PlayState)

  // The position timer runs from here on. The random order is seeded from
  // the clock.
  Transport(PlaylistModel& playlist, InfoLine& infoLine, QObject* parent = nullptr);
  ~Transport() override;

  PlayState State() const { return state_; }
  // Playing or at the end of the stream: what the Play/Pause command pauses.
  bool IsPlaying() const { return state_ == PlayState::Playing || state_ == PlayState::Ended; }
  bool Paused() const { return state_ == PlayState::Paused; }
  // Paused because nothing is heard, to go on once a server answers.
  bool WaitsForOutput() const { return resumeWhenHeard_; }
  // The playlist's selected entry, -1 for none.
  int CurrentEntry() const;
  // Elapsed and total whole seconds of the current track, as the position bar holds them.
  int Position() const { return position_.Position(); }
  int Length() const { return position_.Maximum(); }
  // The output volume 0..100.
  int Volume() const { return 100 - volume_.Position(); }

  HSTREAM Stream() const { return stream_.Get(); }
  // Frees the current stream without touching the indicators (engine shutdown).
  void FreeStream() { stream_.Free(); }
  // The file of the stream the last PlayFile started; empty once playback ended.
  const QByteArray& PlayingPath() const { return playingPath_; }
  // The label the playing track is shown by (the selected entry's when it
  // started); null while nothing plays.
  const QString& PlayingLabel() const { return playingLabel_; }

  // The output volume found at start, given back at exit and when playback
  // runs off the end of the list.
  int SavedVolume() const { return savedVolume_; }
  void SetSavedVolume(int volume) { savedVolume_ = volume; }

  // The position bar: maximum the track's length, position the elapsed
  // seconds; disabled with its slider hidden while nothing plays. Moving it
  // while paused seeks.
  TrackBar& PositionBar() { return position_; }
  const TrackBar& PositionBar() const { return position_; }
  // The volume bar, 0..100 with 0 at the top: the volume is 100 − position.
  TrackBar& VolumeBar() { return volume_; }
  const TrackBar& VolumeBar() const { return volume_; }
  QTimer& PositionTimer() { return positionTimer_; }

  bool Repeat() const { return repeat_; }
  bool Shuffle() const { return shuffle_; }
  bool SegmentLoopOn() const { return segmentLoopOn_; }
  void SetRepeat(bool on);
  void SetShuffle(bool on);
  void SetSegmentLoopOn(bool on);
  // The loop's start and length, as the dialog last confirmed them.
  const SegmentBounds& Segment() const { return segment_; }
  // The segment-loop dialog; without one, ToggleSegmentLoop from the paused
  // state changes nothing.
  void SetSegmentDialog(SegmentDialog dialog);

  // PlaybackControl
  void StopPlayback() override;
  void PlayFile(const QByteArray& path) override;
  void SetOutputVolume(int volume) override;

  // The playing track is shown by `label` from now on (its tag was edited);
  // the sound server shows it for the stream too.
  void SetPlayingLabel(const QString& label);
  void SetVolume(int volume);
  // Moves the stream to the position bar's second, while a track is loaded.
  void SeekToPosition();
  // Moves the position bar to `seconds` and the stream with it.
  void Seek(int seconds);

  // Resumes a paused track, pauses a playing one, or starts the selected
  // entry; nothing with an empty playlist.
  void PlayOrPause();
  // One direction only: Play leaves a playing track alone, Pause acts only on one.
  void Play();
  void Pause();
  // Leaves the segment loop and ends playback.
  void Stop();
  // The next entry, or stop after the last one; no wrap, whatever Repeat says.
  void Next();
  // The previous entry, or stop at the first one.
  void Previous();
  void PlaySelected();
  void PlayEntry(int index);
  // Pauses whatever plays, so that the position can be moved (a press on the
  // position bar).
  void HoldForSeek();
  // The position timer's step: moves the position bar, and at the end of a
  // track starts the next entry or stops.
  void Tick();
  // Playing: switches the loop off, or says it can only be switched on while
  // paused. Paused: asks the dialog, with the timer held, for the stretch,
  // and when it is confirmed loops it from its start.
  void ToggleSegmentLoop();

 signals:
  void stateChanged(zefo::Transport::PlayState state);
  // The position bar's second and maximum, and the selected entry, as they change.
  void positionChanged(int seconds);
  void lengthChanged(int seconds);
  void currentEntryChanged(int index);
  // A paused track goes on (the window moves the focus off the position bar).
  void resumed();
  // PlayFile started a stream, or StopPlayback ended playback.
  void trackChanged();
  void playingLabelChanged(const QString& label);
  // SeekToPosition moved the current stream.
  void seeked();
  void repeatChanged(bool on);
  void shuffleChanged(bool on);
  void segmentLoopChanged(bool on);

 private:
  void SetState(PlayState state);
  // The play state shown turns to "not playing"; a pause stays a pause.
  void ShowNotPlaying();
  void SetLabel(const QString& label);
  bool HasSelection() const;
  bool HoldsEightBitSamples() const;
  void Resume();
  // Starts or resumes the stream while it can be heard; else it waits paused.
  void StartHeard(bool fromStart);
  // The engine's output came or went (queued from the engine's thread).
  static void OutputNotice(void* self);
  void FollowOutput();
  void PositionMoved();
  int RoundedPosition() const;
  int RoundedLength() const;

  PlaylistModel& playlist_;
  InfoLine& infoLine_;
  StreamHandle stream_;
  PlayState state_ = PlayState::Stopped;
  int savedVolume_ = 0;
  QString playingLabel_;
  QByteArray playingPath_;
  TrackBar position_{0, 10, 0};
  TrackBar volume_{0, 100, 0};
  QTimer positionTimer_;
  bool repeat_ = false;
  bool shuffle_ = false;
  bool segmentLoopOn_ = false;
  SegmentBounds segment_;
  SegmentDialog segmentDialog_;
  std::mt19937 random_;
  bool outputHeard_ = true;
  bool resumeWhenHeard_ = false;
  std::uint32_t outputNotice_ = 0;
};

}  // namespace zefo
