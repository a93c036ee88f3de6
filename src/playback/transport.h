#pragma once

// The player's transport: the one current stream (Chan) with its play and
// pause state, the commands Play/Pause, Stop, Back and Next, playing the
// selected entry, seeking with the position bar Poz, the volume bar Volu, the
// position timer PozUpdate that notices the end of a track and chooses the
// next entry, and the segment loop.
//
// The current entry is always the playlist's selected entry. The window
// binds its controls to this object: the menu check marks to AutoRepeat,
// MixPL and AudireOn, the sliders to Poz and Volu, the Play/Pause item and
// button to the play state, the caption and the tray icon to their signals,
// and it answers focusRequested.

#include "engine/bass.h"
#include "playback/segment_loop.h"
#include "playback/stream_handle.h"
#include "playback/track_bar.h"
#include "playlist/playback_control.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <random>

namespace zefo {

class InfoLine;
class PlaylistModel;

class Transport : public QObject, public PlaybackControl {
  Q_OBJECT

 public:
  // Where the focus goes when playback resumes: the list PL or the tool bar Toolz.
  enum class FocusTarget { Playlist, ToolBar };
  Q_ENUM(FocusTarget)

  // The window answers these; without them the window counts as hidden and
  // the list as shown.
  struct ViewProbes {
    std::function<bool()> windowVisible;
    std::function<bool()> listVisible;
  };

  // The position timer runs from here on. The random order is seeded from
  // the clock.
  Transport(PlaylistModel& playlist, InfoLine& infoLine, QObject* parent = nullptr);
  ~Transport() override;

  HSTREAM Chan() const { return chan_.Get(); }
  // Frees the current stream without touching the indicators (engine shutdown).
  void FreeStream() { chan_.Free(); }
  bool Paused() const { return paused_; }
  // The image index of xPlayOrPause: 1 playing, 0 not playing.
  int PlayImageIndex() const { return playImageIndex_; }
  // "Пауза" while playing, else "Играть".
  QString PlayOrPauseCaption() const;
  bool TrayAnimated() const { return playImageIndex_ != 0; }
  QString Caption() const { return caption_; }
  QString TrayHint() const { return trayHint_; }
  // The file of the stream the last PlayFile started; empty once playback ended.
  const QByteArray& PlayingPath() const { return playingPath_; }

  int SavedVolume() const { return savedVolume_; }
  void SetSavedVolume(int volume) { savedVolume_ = volume; }

  TrackBar& Poz() { return poz_; }
  const TrackBar& Poz() const { return poz_; }
  TrackBar& Volu() { return volu_; }
  const TrackBar& Volu() const { return volu_; }
  QTimer& PozUpdate() { return pozUpdate_; }

  bool AutoRepeat() const { return autoRepeat_; }
  bool MixPL() const { return mixPL_; }
  bool AudireOn() const { return audireOn_; }
  void SetAutoRepeat(bool checked);
  void SetMixPL(bool checked);
  void SetAudireOn(bool checked);
  // The loop's start and length, as the dialog last confirmed them.
  const SegmentBounds& Segment() const { return segment_; }

  void SetViewProbes(ViewProbes probes);
  // The segment-loop dialog; without one, AudireOnClick from the paused
  // state changes nothing.
  void SetSegmentDialog(SegmentDialog dialog);

  // PlaybackControl
  void StopPlayback() override;
  void PlayFile(const QByteArray& path) override;
  void SetOutputVolume(int volume) override;

  void SetPlayState(bool playing);
  void ResetCaption();
  // The caption, then the tray tooltip, take `label`, as PlayFile sets
  // them; so does the name the sound server shows for the stream.
  void ShowPlayingLabel(const QString& label);
  void SeekToSlider();

  // Handlers.
  void xPlayOrPauseClick();
  void xStopClick();
  void PLDblClick();
  void xGoBackClick();
  void xGoNextClick();
  void PozEnter();
  void PozChange();
  void VoluChange();
  void PozUpdateTimer();
  // The click does not toggle AudireOn by itself: the menu item's check mark
  // follows audireOnChanged only.
  void AudireOnClick();

 signals:
  void playStateChanged(int imageIndex);
  void captionChanged(const QString& caption);
  void trayHintChanged(const QString& hint);
  void autoRepeatChanged(bool checked);
  void mixPLChanged(bool checked);
  void audireOnChanged(bool checked);
  void focusRequested(zefo::Transport::FocusTarget target);
  // PlayFile started a stream, or StopPlayback ended playback.
  void trackChanged();
  // SeekToSlider moved the current stream.
  void seeked();

 private:
  void SetCaption(const QString& caption);
  void SetTrayHint(const QString& hint);
  bool HasSelection() const;
  void PlayEntry(int index);
  bool HoldsEightBitSamples() const;
  void ResumeAndRefocus();
  int RoundedPosition() const;
  int RoundedLength() const;

  PlaylistModel& playlist_;
  InfoLine& infoLine_;
  StreamHandle chan_;
  bool paused_ = false;
  int playImageIndex_ = 0;
  int savedVolume_ = 0;
  QString caption_;
  QString trayHint_;
  QByteArray playingPath_;
  TrackBar poz_{0, 10, 0};
  TrackBar volu_{0, 100, 0};
  QTimer pozUpdate_;
  bool autoRepeat_ = false;
  bool mixPL_ = false;
  bool audireOn_ = false;
  SegmentBounds segment_;
  SegmentDialog segmentDialog_;
  ViewProbes probes_;
  std::mt19937 random_;
};

}  // namespace zefo
