/*
 * Plays one audio stream at a time, driven by the buttons, the playlist and a timer. PlayFile
 * replaces the stream and StopPlayback releases it; both announce the result with trackChanged. On
 * each tick PozUpdateTimer copies the engine's position to the position bar, then either serves
 * the segment loop or, at the end of the track, picks the next entry. The bar works both ways:
 * while paused_ is set its changes seek the stream, otherwise they only show where it is. So the
 * order in which paused_, the bar and the stream are changed matters throughout.
 */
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

namespace zefo {

namespace {

const QString kProductTitle = QStringLiteral("\"Zefo\"");

// Whole seconds, halves to even; -1 for anything that is no time.
int RoundSeconds(float seconds) {
  if (!std::isfinite(seconds)) return -1;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4; -0.4 becomes -0, which is not below
  // 0 and counts as second 0.
  const float rounded = std::nearbyint(seconds);
  // As a float the largest int becomes 2147483648, one more than an int holds, so equality must be
  // caught here, before the cast.
  if (rounded >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded < 0) return -1;
  return static_cast<int>(rounded);
}

// Switches the position timer off for as long as the dialog is open.
class TimerPause {
 public:
  explicit TimerPause(QTimer& timer) : timer_(timer) { timer_.stop(); }
  // Restarting in the destructor brings the timer back on an early return and on an exception
  // alike.
  ~TimerPause() { timer_.start(); }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;

 private:
  QTimer& timer_;
};

// Why a file did not play, for the log.
QByteArray WhyNotPlayed(const QByteArray& path, bool opened) {
  if (opened) return "8-bit samples are not played";
  // Tested before access, which would stop at the zero byte and judge a shorter path.
  if (path.contains('\0')) return "the path holds a zero byte";
  if (::access(path.constData(), R_OK) != 0) return std::strerror(errno);
  return "not an audio stream that can be decoded";
}

}  // namespace

Transport::Transport(PlaylistModel& playlist, InfoLine& infoLine, QObject* parent)
    : QObject(parent),
      playlist_(playlist),
      infoLine_(infoLine),
      caption_(kProductTitle),
      trayHint_(kProductTitle),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())) {
  poz_.SetEnabled(false);
  poz_.SetSliderVisible(false);
  connect(&poz_, &TrackBar::positionChanged, this, &Transport::PozChange);
  connect(&volu_, &TrackBar::positionChanged, this, &Transport::VoluChange);
  pozUpdate_.setInterval(1000);
  // An exception in a tick is handled by RunGuarded, as it must not escape into Qt's event loop.
  connect(&pozUpdate_, &QTimer::timeout, this, [this] { RunGuarded([this] { PozUpdateTimer(); }); });
  pozUpdate_.start();
}

Transport::~Transport() = default;

QString Transport::PlayOrPauseCaption() const {
  return playImageIndex_ != 0 ? QStringLiteral("Пауза") : QStringLiteral("Играть");
}

void Transport::SetAutoRepeat(bool checked) {
  if (checked == autoRepeat_) return;
  autoRepeat_ = checked;
  emit autoRepeatChanged(checked);
}

void Transport::SetMixPL(bool checked) {
  if (checked == mixPL_) return;
  mixPL_ = checked;
  emit mixPLChanged(checked);
}

void Transport::SetAudireOn(bool checked) {
  if (checked == audireOn_) return;
  audireOn_ = checked;
  emit audireOnChanged(checked);
}

void Transport::SetViewProbes(ViewProbes probes) { probes_ = std::move(probes); }

void Transport::SetSegmentDialog(SegmentDialog dialog) { segmentDialog_ = std::move(dialog); }

void Transport::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  emit captionChanged(caption_);
}

void Transport::SetTrayHint(const QString& hint) {
  if (hint == trayHint_) return;
  trayHint_ = hint;
  emit trayHintChanged(trayHint_);
}

void Transport::ResetCaption() {
  SetCaption(kProductTitle);
  SetTrayHint(caption_);
}

void Transport::SetPlayState(bool playing) {
  const int index = playing ? 1 : 0;
  if (index == playImageIndex_) return;
  playImageIndex_ = index;
  emit playStateChanged(index);
}

void Transport::SetOutputVolume(int volume) { BASS_SetVolume(static_cast<std::uint32_t>(volume)); }

void Transport::StopPlayback() {
  infoLine_.ClearText();
  poz_.SetEnabled(false);
  poz_.SetSliderVisible(false);
  infoLine_.StopScroller();
  chan_.Free();
  SetPlayState(false);
  paused_ = false;
  ResetCaption();
  // Cleared before trackChanged goes out, because MprisPlayer reads the path inside its handler to
  // learn whether there is a track.
  playingPath_.clear();
  emit trackChanged();
}

bool Transport::HoldsEightBitSamples() const {
  BASS_CHANNELINFO info{};
  BASS_ChannelGetInfo(chan_.Get(), &info);
  return (info.flags & BASS_SAMPLE_8BITS) != 0;
}

void Transport::PlayFile(const QByteArray& path) {
  ResetCaption();
  // Freed before the bar goes to 0: if paused_ is still set, that move calls SeekToSlider, and the
  // engine ignores the seek on a freed stream. The seeked signal it still emits is cancelled in
  // MprisPlayer by the trackChanged that follows.
  chan_.Free();
  poz_.SetPosition(0);
  SetPlayState(false);

  chan_ = StreamHandle::OpenFile(path);
  if (!chan_.IsOpen() || HoldsEightBitSamples()) {
    qCWarning(LogPlayback, "cannot play %s: %s", ForLog(path).constData(),
              WhyNotPlayed(path, chan_.IsOpen()).constData());
    // A file that does not play leaves the stopped state, not the last
    // track's slider and text.
    StopPlayback();
    return;
  }

  poz_.SetEnabled(true);
  poz_.SetSliderVisible(true);
  poz_.SetMaximum(RoundedLength());

  SetOutputVolume(100 - volu_.Position());
  // The sound server shows the entry's label for the stream.
  if (HasSelection()) SetStreamTitle(chan_.Get(), playlist_.Label(playlist_.SelectedIndex()).toUtf8().constData());
  BASS_StreamPlay(chan_.Get(), false, 0);
  // Path and play state are set before the info text is built. If that throws, the stream already
  // plays and the state says so; only trackChanged is not sent, which MprisPlayer::Report makes up
  // for by comparing paths.
  playingPath_ = path;

  SetPlayState(true);
  paused_ = false;

  infoLine_.ClearInfoView();
  infoLine_.BuildInfoText(path, poz_.Maximum());
  if (!infoLine_.ScrollerRunning()) infoLine_.StartScroller();

  if (HasSelection()) SetTrayHint(playlist_.Label(playlist_.SelectedIndex()));
  // Without a selection the hint is still the product title from ResetCaption, and the caption
  // then shows that too.
  SetCaption(trayHint_);
  emit trackChanged();
}

void Transport::ShowPlayingLabel(const QString& label) {
  SetCaption(label);
  SetTrayHint(label);
  SetStreamTitle(chan_.Get(), label.toUtf8().constData());
}

void Transport::SeekToSlider() {
  if (!poz_.Enabled()) return;
  BASS_ChannelSetPosition(chan_.Get(), BASS_ChannelSeconds2Bytes(chan_.Get(), static_cast<float>(poz_.Position())));
  emit seeked();
}

bool Transport::HasSelection() const {
  const int selected = playlist_.SelectedIndex();
  return selected >= 0 && selected < playlist_.Count();
}

void Transport::PlayEntry(int index) {
  // Selected first, because PlayFile takes the stream title and tray hint from the selected entry.
  playlist_.Select(index);
  PlayFile(playlist_.Path(index));
}

void Transport::ResumeAndRefocus() {
  paused_ = false;
  SetPlayState(true);
  BASS_ChannelResume(chan_.Get());
  // Without a windowVisible probe the window counts as hidden and no focus is requested; without a
  // listVisible probe the list counts as visible.
  if (!probes_.windowVisible || !probes_.windowVisible()) return;
  const bool listVisible = !probes_.listVisible || probes_.listVisible();
  emit focusRequested(listVisible ? FocusTarget::Playlist : FocusTarget::ToolBar);
}

void Transport::xPlayOrPauseClick() {
  if (playlist_.Count() == 0) return;
  // Pausing sets the play image to 0, so a paused track must be caught before the last branch,
  // which would start the entry from the beginning.
  if (paused_) {
    ResumeAndRefocus();
  } else if (playImageIndex_ != 0) {
    SetPlayState(false);
    BASS_ChannelPause(chan_.Get());
    paused_ = true;
  } else if (HasSelection()) {
    PlayFile(playlist_.Path(playlist_.SelectedIndex()));
  }
}

void Transport::xStopClick() {
  paused_ = false;
  // StopPlayback leaves the segment loop as it is, so the stop command has to switch it off
  // itself.
  SetAudireOn(false);
  StopPlayback();
}

void Transport::PLDblClick() {
  if (HasSelection()) PlayFile(playlist_.Path(playlist_.SelectedIndex()));
}

void Transport::xGoBackClick() {
  const int selected = playlist_.SelectedIndex();
  // With no entry selected, as on the first one, there is nothing to go back to and playback
  // stops.
  if (selected <= 0) {
    StopPlayback();
  } else {
    PlayEntry(selected - 1);
  }
}

void Transport::xGoNextClick() {
  const int selected = playlist_.SelectedIndex();
  if (selected < playlist_.Count() - 1) {
    PlayEntry(selected + 1);
  } else {
    StopPlayback();
  }
}

// Pauses the stream so that the bar movements that follow seek it through PozChange.
void Transport::PozEnter() {
  SetPlayState(false);
  BASS_ChannelPause(chan_.Get());
  paused_ = true;
}

void Transport::PozChange() {
  // The timer moves the bar as well. Seeking on those moves during playback would throw the stream
  // to a whole second on every tick.
  if (paused_) SeekToSlider();
}

void Transport::VoluChange() { SetOutputVolume(100 - volu_.Position()); }

int Transport::RoundedPosition() const {
  return RoundSeconds(BASS_ChannelBytes2Seconds(chan_.Get(), BASS_ChannelGetPosition(chan_.Get())));
}

int Transport::RoundedLength() const {
  return RoundSeconds(BASS_ChannelBytes2Seconds(chan_.Get(), BASS_StreamGetLength(chan_.Get())));
}

void Transport::PozUpdateTimer() {
  const int s = RoundedPosition();
  // The loop returns before the end-of-track check, so while it is on the playlist does not
  // advance. During playback moving the bar seeks nothing, hence the explicit SeekToSlider.
  if (audireOn_) {
    const SegmentStep step = LoopStep(s, segment_);
    poz_.SetPosition(step.position);
    if (step.seek) SeekToSlider();
    return;
  }
  // RoundSeconds gives -1 when the engine has no valid position.
  if (s < 0) {
    poz_.SetPosition(0);
    return;
  }
  // A position standing still may mean the stream ended short of the length
  // first measured.
  if (s == poz_.Position()) poz_.SetMaximum(RoundedLength());
  poz_.SetPosition(s);
  // SetPosition held s to the maximum, so reaching it means the end. A track of 183.4 s has
  // maximum 183, and the first tick from about 182.5 s on moves to the next entry.
  if (poz_.Position() < poz_.Maximum()) return;

  // Mutes the change-over. PlayFile sets the volume from the bar again once the next stream has
  // opened; the stop branch restores savedVolume_ itself, after the stream is freed.
  SetOutputVolume(0);
  const NextEntry next =
      ChooseNextEntry(playlist_.Count(), playlist_.SelectedIndex(), mixPL_, autoRepeat_, random_);
  if (next.action == NextEntry::Action::Play) {
    PlayEntry(next.index);
  } else {
    StopPlayback();
    SetOutputVolume(savedVolume_);
  }
}

void Transport::AudireOnClick() {
  // Outside the paused state a click can switch a running loop off but not start one.
  if (!paused_) {
    if (audireOn_) {
      SetAudireOn(false);
    } else {
      ShowMessage({QStringLiteral("Точное позиционирование можно включить только когда проигрыватель "
                                  "находится в режиме \"Пауза\""),
                   QStringLiteral("Неправильное использование функции:"), MessageBoxSpec::Icon::None});
    }
    return;
  }

  // A modal dialog keeps the event loop running, so without this the ticks would go on moving the
  // bar beneath it.
  TimerPause timerOff(pozUpdate_);
  if (!segmentDialog_) return;
  const SegmentChoice choice = segmentDialog_(ProposeSegment(poz_.Maximum(), poz_.Position()));
  // The loop reads the dialog's First and Life as they were left, whether
  // OnOff was checked or not: unchecked, nothing else changes, and a loop
  // already on runs on over the stretch the dialog now holds.
  segment_ = {choice.first, choice.life};
  if (!choice.onOff) return;

  SetAudireOn(true);
  SetAutoRepeat(true);
  SetMixPL(false);
  // paused_ is still set, so a bar that moves already seeks through PozChange; the call below
  // covers a bar that stood on that second and sent no signal. A First of 42.7 starts at 42.
  // Resuming comes last, so that nothing is heard from the old position.
  poz_.SetPosition(static_cast<int>(std::trunc(choice.first)));
  SeekToSlider();
  ResumeAndRefocus();
}

}  // namespace zefo
