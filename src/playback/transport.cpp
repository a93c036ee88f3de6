// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/transport.h"

#include "playback/transport_advance.h"
#include "playlist/playlist_model.h"
#include "settings/logging.h"
#include "settings/message_box.h"
#include "taginfo/info_line.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <utility>

namespace zefo {

namespace {

// Whole seconds, halves to even; -1 for anything that is no time.
int RoundSeconds(float seconds) {
  // NaN and infinities must go before the cast to int, which is undefined for them.
  if (!std::isfinite(seconds)) return -1;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const float rounded = std::nearbyint(seconds);
  // As a float the largest int rounds up to 2^31, so equality must be caught too.
  if (rounded >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded < 0) return -1;
  return static_cast<int>(rounded);
}

// Switches the position timer off for as long as the dialog is open.
class TimerPause {
 public:
  // The destructor restarts the timer on every way out of the scope, an exception included, and a
  // full interval passes before the next tick.
  explicit TimerPause(QTimer& timer) : timer_(timer) { timer_.stop(); }
  ~TimerPause() { timer_.start(); }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;

 private:
  QTimer& timer_;
};

// Why a file did not play, for the log.
QByteArray WhyNotPlayed(const QByteArray& path, bool opened) {
  if (opened) return "8-bit samples are not played";
  // Checked before access, which would see only the part of the path before the zero byte.
  if (path.contains('\0')) return "the path holds a zero byte";
  if (::access(path.constData(), R_OK) != 0) return std::strerror(errno);
  return "not an audio stream that can be decoded";
}

}  // namespace

// Sets up the stopped look before any signal is connected, then links the bars, playlist, timer
// and engine notice to the handlers. The timer ticks in every state; Tick decides what there is to
// do.
Transport::Transport(PlaylistModel& playlist, InfoLine& infoLine, QObject* parent)
    : QObject(parent),
      playlist_(playlist),
      infoLine_(infoLine),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())) {
  position_.SetEnabled(false);
  position_.SetSliderVisible(false);
  // Connected ahead of the relay below, so a paused track has already been moved when
  // positionChanged reaches outside listeners.
  connect(&position_, &TrackBar::positionChanged, this, &Transport::PositionMoved);
  connect(&position_, &TrackBar::positionChanged, this, &Transport::positionChanged);
  connect(&position_, &TrackBar::maximumChanged, this, &Transport::lengthChanged);
  connect(&playlist_, &PlaylistModel::selectedIndexChanged, this, [this] { emit currentEntryChanged(CurrentEntry()); });
  connect(&volume_, &TrackBar::positionChanged, this, [this] { SetOutputVolume(Volume()); });
  positionTimer_.setInterval(1000);
  connect(&positionTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { Tick(); }); });
  positionTimer_.start();
  outputHeard_ = OutputHeard();
  outputNotice_ = AddOutputNotice(&Transport::OutputNotice, this);
}

// The engine holds a bare pointer to this object, so the notice must be withdrawn before the
// members go. Calls already queued are dropped by Qt along with the receiver.
Transport::~Transport() { RemoveOutputNotice(outputNotice_); }

// Only queues the work, because the state, bars and signals belong to the transport's own thread.
// FollowOutput asks for the output afresh, so a late notice still acts on the current answer.
void Transport::OutputNotice(void* self) {
  auto* transport = static_cast<Transport*>(self);
  QMetaObject::invokeMethod(
      transport, [transport] { RunGuarded([transport] { transport->FollowOutput(); }); }, Qt::QueuedConnection);
}

void Transport::FollowOutput() {
  const bool heard = OutputHeard();
  // Repeated notices with the same answer end here.
  if (heard == outputHeard_) return;
  outputHeard_ = heard;
  if (!heard) {
    qCWarning(LogPlayback, "the sound server went away: playback waits until one answers");
    // Only a track that was playing is marked to go on; one the user had already paused stays
    // paused when a server returns.
    if (IsPlaying()) {
      SetState(PlayState::Paused);
      BASS_ChannelPause(stream_.Get());
      resumeWhenHeard_ = true;
    }
    return;
  }
  qCInfo(LogPlayback, "a sound server answers again");
  // Goes on from where it was heard, as after a pause and a resume.
  if (std::exchange(resumeWhenHeard_, false) && Paused() && stream_.IsOpen()) {
    SetState(PlayState::Playing);
    BASS_ChannelResume(stream_.Get());
  }
}

void Transport::StartHeard(bool fromStart) {
  if (fromStart) BASS_StreamPlay(stream_.Get(), false, 0);
  if (!outputHeard_) {
    // Started and paused at once, so that FollowOutput can later continue it with the same resume
    // call as any paused track.
    if (fromStart) BASS_ChannelPause(stream_.Get());
    // Set before the state changes, so that a stateChanged listener already sees WaitsForOutput.
    resumeWhenHeard_ = true;
    SetState(PlayState::Paused);
    return;
  }
  if (!fromStart) BASS_ChannelResume(stream_.Get());
  SetState(PlayState::Playing);
}

int Transport::CurrentEntry() const { return HasSelection() ? playlist_.SelectedIndex() : -1; }

void Transport::SetRepeat(bool on) {
  if (on == repeat_) return;
  repeat_ = on;
  emit repeatChanged(on);
}

void Transport::SetShuffle(bool on) {
  if (on == shuffle_) return;
  shuffle_ = on;
  emit shuffleChanged(on);
}

void Transport::SetSegmentLoopOn(bool on) {
  if (on == segmentLoopOn_) return;
  segmentLoopOn_ = on;
  emit segmentLoopChanged(on);
}

void Transport::SetSegmentDialog(SegmentDialog dialog) { segmentDialog_ = std::move(dialog); }

void Transport::SetState(PlayState state) {
  if (state == state_) return;
  state_ = state;
  emit stateChanged(state);
}

// A paused state survives here, so PlayFile from a pause goes to its next state without reporting
// Stopped in between.
void Transport::ShowNotPlaying() {
  if (IsPlaying()) SetState(PlayState::Stopped);
}

void Transport::SetLabel(const QString& label) {
  // Qt compares a null and an empty string as equal, yet null means nothing plays, so the two are
  // told apart here.
  if (label == playingLabel_ && label.isNull() == playingLabel_.isNull()) return;
  playingLabel_ = label;
  emit playingLabelChanged(playingLabel_);
}

void Transport::SetOutputVolume(int volume) { BASS_SetVolume(static_cast<std::uint32_t>(volume)); }

// The bar is upside down: volume 30 puts it at 70. The output follows through the bar's
// positionChanged, so an unchanged value sends nothing to the engine.
void Transport::SetVolume(int volume) { volume_.SetPosition(100 - volume); }

// Disabling the bar comes first and turns SeekToPosition into a no-op. trackChanged goes out last,
// when the stream, state, label and path all show the stopped player; stateChanged listeners can
// still read the old path.
void Transport::StopPlayback() {
  infoLine_.ClearText();
  position_.SetEnabled(false);
  position_.SetSliderVisible(false);
  infoLine_.StopScroller();
  stream_.Free();
  resumeWhenHeard_ = false;
  SetState(PlayState::Stopped);
  SetLabel(QString());
  playingPath_.clear();
  emit trackChanged();
}

bool Transport::HoldsEightBitSamples() const {
  // Zeroed, so that flags the engine does not fill in read as not 8-bit.
  BASS_CHANNELINFO info{};
  BASS_ChannelGetInfo(stream_.Get(), &info);
  return (info.flags & BASS_SAMPLE_8BITS) != 0;
}

void Transport::PlayFile(const QByteArray& path) {
  SetLabel(QString());
  // Must precede the move to 0: while paused, that move seeks, and the engine ignores calls with a
  // freed stream, where a live one would jump to its start.
  stream_.Free();
  position_.SetPosition(0);
  ShowNotPlaying();

  stream_ = StreamHandle::OpenFile(path);
  // The sample format is asked only of a stream that opened.
  if (!stream_.IsOpen() || HoldsEightBitSamples()) {
    qCWarning(LogPlayback, "cannot play %s: %s", ForLog(path).constData(),
              WhyNotPlayed(path, stream_.IsOpen()).constData());
    // A file that does not play leaves the stopped state, not the last
    // track's slider and text.
    StopPlayback();
    return;
  }

  position_.SetEnabled(true);
  position_.SetSliderVisible(true);
  position_.SetMaximum(RoundedLength());

  // Tick silences the output at the end of a track; this brings back the volume the bar still
  // holds.
  SetOutputVolume(Volume());
  // The sound server shows the entry's label for the stream.
  if (HasSelection()) SetStreamTitle(stream_.Get(), playlist_.Label(playlist_.SelectedIndex()).toUtf8().constData());
  // Stored before the start, so that listeners to the state change read the new path.
  playingPath_ = path;
  StartHeard(true);

  infoLine_.ClearInfoView();
  infoLine_.BuildInfoText(path, position_.Maximum());
  if (!infoLine_.ScrollerRunning()) infoLine_.StartScroller();

  if (HasSelection()) SetLabel(playlist_.Label(playlist_.SelectedIndex()));
  emit trackChanged();
}

void Transport::SetPlayingLabel(const QString& label) {
  SetLabel(label);
  SetStreamTitle(stream_.Get(), label.toUtf8().constData());
}

void Transport::SeekToPosition() {
  // An enabled bar stands for a loaded track.
  if (!position_.Enabled()) return;
  BASS_ChannelSetPosition(stream_.Get(),
                          BASS_ChannelSeconds2Bytes(stream_.Get(), static_cast<float>(position_.Position())));
  emit seeked();
}

void Transport::Seek(int seconds) {
  const int before = position_.Position();
  // The bar holds the value to its range: 500 on a 200-second track seeks to 200.
  position_.SetPosition(seconds);
  // Moving the bar seeks a paused track by itself (PositionMoved); a playing
  // one, or a bar that stayed where it was, is moved here.
  if (!Paused() || position_.Position() == before) SeekToPosition();
}

bool Transport::HasSelection() const {
  const int selected = playlist_.SelectedIndex();
  return selected >= 0 && selected < playlist_.Count();
}

// The selection moves first because PlayFile takes the label from the selected entry, not from the
// path. The index is not checked here, so callers must pass a valid one.
void Transport::PlayEntry(int index) {
  playlist_.Select(index);
  PlayFile(playlist_.Path(index));
}

void Transport::Resume() {
  StartHeard(false);
  // Sent even when StartHeard leaves the track waiting for output.
  emit resumed();
}

void Transport::PlayOrPause() {
  if (playlist_.Count() == 0) return;
  // This includes a track waiting for output: the command then leaves it waiting.
  if (Paused()) {
    Resume();
  } else if (IsPlaying()) {
    SetState(PlayState::Paused);
    BASS_ChannelPause(stream_.Get());
    resumeWhenHeard_ = false;
  } else if (HasSelection()) {
    PlayFile(playlist_.Path(playlist_.SelectedIndex()));
  }
}

void Transport::Play() {
  if (!IsPlaying()) PlayOrPause();
}

void Transport::Pause() {
  if (IsPlaying()) PlayOrPause();
  // A track waiting for a server stays paused when one answers.
  resumeWhenHeard_ = false;
}

void Transport::Stop() {
  SetSegmentLoopOn(false);
  StopPlayback();
}

// Starts the entry from its beginning even when it is paused, unlike PlayOrPause.
void Transport::PlaySelected() {
  if (HasSelection()) PlayFile(playlist_.Path(playlist_.SelectedIndex()));
}

void Transport::Previous() {
  const int selected = playlist_.SelectedIndex();
  // Covers the first entry (0) and no selection (-1).
  if (selected <= 0) {
    StopPlayback();
  } else {
    PlayEntry(selected - 1);
  }
}

void Transport::Next() {
  const int selected = playlist_.SelectedIndex();
  // With no selection (-1) a filled list starts at entry 0; an empty one gives -1 < -1 and stops.
  if (selected < playlist_.Count() - 1) {
    PlayEntry(selected + 1);
  } else {
    StopPlayback();
  }
}

// The paused state is what makes PositionMoved pass bar moves on to the stream. Dropping the wait
// keeps a returning server from starting the track in the middle of a drag.
void Transport::HoldForSeek() {
  SetState(PlayState::Paused);
  BASS_ChannelPause(stream_.Get());
  resumeWhenHeard_ = false;
}

void Transport::PositionMoved() {
  // While playing, Tick moves the bar too; seeking on those moves would keep throwing the stream
  // back to whole seconds.
  if (Paused()) SeekToPosition();
}

int Transport::RoundedPosition() const {
  return RoundSeconds(BASS_ChannelBytes2Seconds(stream_.Get(), BASS_ChannelGetPosition(stream_.Get())));
}

int Transport::RoundedLength() const {
  return RoundSeconds(BASS_ChannelBytes2Seconds(stream_.Get(), BASS_StreamGetLength(stream_.Get())));
}

void Transport::Tick() {
  // Nothing plays on while nothing is heard: no loop, no end of a track.
  if (!outputHeard_) return;
  const int s = RoundedPosition();
  if (segmentLoopOn_) {
    // With First 30 and Life 10, second 40 is just shown, while 41 puts the bar at 30 and then the
    // stream, since SeekToPosition reads the bar. Returning here keeps the end-of-track choice
    // from acting while the loop is on.
    const SegmentStep step = LoopStep(s, segment_);
    position_.SetPosition(step.position);
    if (step.seek) SeekToPosition();
    return;
  }
  if (s < 0) {
    position_.SetPosition(0);
    return;
  }
  // A position standing still may mean the stream ended short of the length
  // first measured.
  if (s == position_.Position()) position_.SetMaximum(RoundedLength());
  // If 200 seconds were measured but the stream stops at 198, the second tick at 198 takes the
  // length again; once that reads 198, the bar is at its maximum and the track counts as ended.
  position_.SetPosition(s);
  if (position_.Position() < position_.Maximum()) return;

  // Ended still counts as playing and lasts only until the next entry or the stop below replaces
  // it.
  if (state_ == PlayState::Playing) SetState(PlayState::Ended);
  // Goes straight to the engine and leaves the volume bar alone, so Volume() keeps the user's
  // setting for the next PlayFile.
  SetOutputVolume(0);
  const NextEntry next =
      ChooseNextEntry(playlist_.Count(), playlist_.SelectedIndex(), shuffle_, repeat_, random_);
  if (next.action == NextEntry::Action::Play) {
    PlayEntry(next.index);
  } else {
    StopPlayback();
    SetOutputVolume(savedVolume_);
  }
}

void Transport::ToggleSegmentLoop() {
  // Outside a pause the command can only switch the loop off; switching it on needs a position
  // that stands still.
  if (!Paused()) {
    if (segmentLoopOn_) {
      SetSegmentLoopOn(false);
    } else {
      ShowMessage({QStringLiteral("Точное позиционирование можно включить только когда проигрыватель "
                                  "находится в режиме \"Пауза\""),
                   QStringLiteral("Неправильное использование функции:"), MessageBoxSpec::Icon::None});
    }
    return;
  }

  // A modal dialog keeps handling events, so a running timer could move the bar away from the
  // proposed start. It starts again at each return below.
  TimerPause timerOff(positionTimer_);
  if (!segmentDialog_) return;
  const SegmentChoice choice = segmentDialog_(ProposeSegment(position_.Maximum(), position_.Position()));
  // The loop reads the dialog's First and Life as they were left, whether
  // OnOff was checked or not: unchecked, nothing else changes, and a loop
  // already on runs on over the stretch the dialog now holds.
  segment_ = {choice.first, choice.life};
  if (!choice.onOff) return;

  SetSegmentLoopOn(true);
  // Both settings stay as set here when the loop is switched off later.
  SetRepeat(true);
  SetShuffle(false);
  // Still paused, so a bar that moves seeks by itself. The explicit seek covers a bar already at
  // First, which emits nothing. Resume comes last, so that sound starts at the new place.
  position_.SetPosition(static_cast<int>(std::trunc(choice.first)));
  SeekToPosition();
  Resume();
}

}  // namespace zefo
