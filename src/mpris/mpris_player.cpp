// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/mpris_player.h"

#include "engine/bass.h"
#include "file_types/desktop_files.h"
#include "mpris/media_commands.h"
#include "mpris/track_metadata.h"
#include "playback/transport.h"
#include "playlist/file_url.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "settings/message_box.h"

#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kMicroseconds = 1e6;

// The keys of the property reports. They have to match the property names of MprisPlayerAdaptor
// letter for letter, since clients match a reported change to a property by its name.
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");
const QString kLoopStatus = QStringLiteral("LoopStatus");
const QString kShuffle = QStringLiteral("Shuffle");
const QString kVolume = QStringLiteral("Volume");
const QString kMetadata = QStringLiteral("Metadata");
const QString kCanGoNext = QStringLiteral("CanGoNext");
const QString kCanGoPrevious = QStringLiteral("CanGoPrevious");
const QString kCanPlay = QStringLiteral("CanPlay");
const QString kCanPause = QStringLiteral("CanPause");
const QString kCanSeek = QStringLiteral("CanSeek");

// A negative or non-finite time, such as an error result, counts as 0, so Position and Length are
// never negative and Seek can rely on that. The product is formed in double, as float is too
// coarse for microseconds: 2.5 s gives 2500000.
qint64 ToMicroseconds(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return 0;
  return std::llround(static_cast<double>(seconds) * kMicroseconds);
}

}  // namespace

// Each signal that can alter a reported property leads to Changed, which queues one comparison for
// all of them. A new reported property needs its signal connected here, or its change goes out
// only when something else triggers a report.
MprisPlayer::MprisPlayer(Transport& transport, PlaylistModel& playlist, Hooks hooks, QObject* parent)
    : QObject(parent), transport_(transport), playlist_(playlist), hooks_(std::move(hooks)) {
  connect(&transport_, &Transport::trackChanged, this, [this] {
    // Done at once and for every start, even of the same file. The path check in Report could not
    // tell a replay from no change, and the replay would keep the old track id.
    RebuildMetadata();
    // A new track starts where it starts; no jump to report.
    seekPending_ = false;
    Changed();
  });
  connect(&transport_, &Transport::seeked, this, [this] {
    // Only a flag: several jumps before the next report become one seeked signal that carries the
    // latest position.
    seekPending_ = true;
    Changed();
  });
  connect(&transport_, &Transport::stateChanged, this, &MprisPlayer::Changed);
  connect(&transport_, &Transport::repeatChanged, this, &MprisPlayer::Changed);
  connect(&transport_, &Transport::shuffleChanged, this, &MprisPlayer::Changed);
  connect(&transport_.VolumeBar(), &TrackBar::positionChanged, this, &MprisPlayer::Changed);
  // CanSeek depends on whether the position bar is enabled.
  connect(&transport_.PositionBar(), &TrackBar::enabledChanged, this, &MprisPlayer::Changed);
  // The selection and the number of rows decide CanGoNext, CanGoPrevious and CanPlay.
  connect(&playlist_, &PlaylistModel::selectedIndexChanged, this, &MprisPlayer::Changed);
  connect(&playlist_, &QAbstractItemModel::rowsInserted, this, &MprisPlayer::Changed);
  connect(&playlist_, &QAbstractItemModel::rowsRemoved, this, &MprisPlayer::Changed);
  connect(&playlist_, &QAbstractItemModel::rowsMoved, this, &MprisPlayer::Changed);
  connect(&playlist_, &QAbstractItemModel::modelReset, this, &MprisPlayer::Changed);
  connect(&playlist_, &QAbstractItemModel::layoutChanged, this, &MprisPlayer::Changed);
  RebuildMetadata();
  // The state at the start is the baseline, so the first report holds only what has changed since
  // construction.
  reported_ = SignalledProperties();
}

QStringList MprisPlayer::SupportedMimeTypes() {
  // The entry is built in: read once, not at every call of the property.
  static const QStringList types = DesktopEntryMimeTypes();
  return types;
}

void MprisPlayer::Raise() {
  // Calling an empty std::function would throw, so a hook that was not given makes the command do
  // nothing.
  if (hooks_.raise) RunGuarded(hooks_.raise);
}

void MprisPlayer::Quit() {
  if (hooks_.quit) RunGuarded(hooks_.quit);
}

void MprisPlayer::Run(MediaCommand command) {
  RunGuarded([this, command] { RunMediaCommand(command, transport_); });
}

void MprisPlayer::Next() { Run(MediaCommand::Next); }

void MprisPlayer::Previous() { Run(MediaCommand::Previous); }

void MprisPlayer::Pause() { Run(MediaCommand::Pause); }

void MprisPlayer::PlayPause() { Run(MediaCommand::PlayPause); }

void MprisPlayer::Stop() { Run(MediaCommand::Stop); }

void MprisPlayer::Play() { Run(MediaCommand::Play); }

void MprisPlayer::Seek(qint64 offset) {
  if (!CanSeek()) return;
  // Any offset a caller sends, however large, neither overflows nor wraps.
  const qint64 position = Position();
  // Compared by subtraction, since position + offset could overflow. At 30 s of a 200 s track, an
  // offset of 180 s exceeds the remaining 170 s and becomes Next.
  if (offset > Length() - position) {
    Next();
    return;
  }
  // At 30 s, an offset of -40 s lies below -30 s and gives 0, while -10 s gives 20 s. Both checks
  // together keep the sum between 0 and Length().
  SeekTo(offset < -position ? 0 : position + offset);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& track, qint64 position) {
  // The id check drops a request meant for an earlier track. A position equal to the length is
  // still accepted.
  if (!CanSeek() || track != TrackId() || position < 0 || position > Length()) return;
  SeekTo(position);
}

void MprisPlayer::SeekTo(qint64 position) {
  // The transport's position is in whole seconds.
  RunGuarded([this, position] {
    // Rounded to the nearest second, halves upward: 2400000 becomes 2 and 2500000 becomes 3.
    transport_.Seek(static_cast<int>(std::llround(static_cast<double>(position) / kMicroseconds)));
  });
}

void MprisPlayer::OpenUri(const QString& uri) {
  // Checked again although the adaptor has already asked, because the command runs later from the
  // event loop. The check also guarantees that `path` below holds a value.
  if (!CanOpenUri(uri)) return;
  const std::optional<QByteArray> path = LocalFilePath(QUrl(uri));
  // `path` is a local captured by reference, so the closure must have finished when RunGuarded
  // returns.
  RunGuarded([this, &path] { ReceiveFile(playlist_, transport_, *path); });
}

bool MprisPlayer::CanOpenUri(const QString& uri) {
  const std::optional<QByteArray> path = LocalFilePath(QUrl(uri));
  if (!path) return false;
  // What a drop would take as one file: an audio file or a playlist file.
  const DroppedKind kind = ClassifyDropped(*path);
  return kind == DroppedKind::Audio || kind == DroppedKind::Playlist;
}

QString MprisPlayer::PlaybackStatus() const {
  // Playing is tested first, and a pause counts only with a track loaded; a paused transport
  // without one reads as Stopped.
  if (transport_.IsPlaying()) return QStringLiteral("Playing");
  if (transport_.Paused() && HasTrack()) return QStringLiteral("Paused");
  return QStringLiteral("Stopped");
}

QString MprisPlayer::LoopStatus() const {
  return transport_.Repeat() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

void MprisPlayer::SetLoopStatus(const QString& status) {
  if (status == QLatin1String("None"))
    transport_.SetRepeat(false);
  else if (status == QLatin1String("Playlist"))
    transport_.SetRepeat(true);
}

bool MprisPlayer::Shuffle() const { return transport_.Shuffle(); }

void MprisPlayer::SetShuffle(bool shuffle) { transport_.SetShuffle(shuffle); }

double MprisPlayer::Volume() const { return transport_.Volume() / 100.0; }

void MprisPlayer::SetVolume(double volume) {
  // std::clamp would let NaN through, and rounding it gives no defined number. Infinities need no
  // such check, as they clamp to 0 or 1.
  if (std::isnan(volume)) return;
  const double held = std::clamp(volume, 0.0, 1.0);
  // The transport counts in whole percent, so 0.456 is stored as 46 and reads back as 0.46.
  transport_.SetVolume(static_cast<int>(std::lround(held * 100)));
}

qint64 MprisPlayer::Position() const {
  // Without a track there is no stream to ask, so the handle is not touched.
  if (!HasTrack()) return 0;
  const HSTREAM chan = transport_.Stream();
  return ToMicroseconds(BASS_ChannelBytes2Seconds(chan, BASS_ChannelGetPosition(chan)));
}

qint64 MprisPlayer::Length() const {
  if (!HasTrack()) return 0;
  const HSTREAM chan = transport_.Stream();
  return ToMicroseconds(BASS_ChannelBytes2Seconds(chan, BASS_StreamGetLength(chan)));
}

bool MprisPlayer::HasTrack() const { return !transport_.PlayingPath().isEmpty(); }

bool MprisPlayer::CanGoNext() const {
  // With five entries and index 4 selected, 4 < 4 is false, and only a loaded track keeps the
  // command available.
  return playlist_.SelectedIndex() < playlist_.Count() - 1 || HasTrack();
}

bool MprisPlayer::CanGoPrevious() const { return playlist_.SelectedIndex() > 0 || HasTrack(); }

bool MprisPlayer::CanPlay() const {
  const int selected = playlist_.SelectedIndex();
  // The range test covers both no selection and an index beyond the end of a list that has shrunk.
  return CanPause() || (selected >= 0 && selected < playlist_.Count());
}

bool MprisPlayer::CanPause() const {
  return !playlist_.IsEmpty() && (transport_.IsPlaying() || (transport_.Paused() && HasTrack()));
}

bool MprisPlayer::CanSeek() const { return HasTrack() && transport_.PositionBar().Enabled(); }

QDBusObjectPath MprisPlayer::TrackId() const {
  if (!HasTrack()) return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  // The number grows with each rebuild for a loaded track, so the same file played twice gets two
  // different ids.
  return QDBusObjectPath(QStringLiteral("/zefo/track/%1").arg(trackNumber_));
}

// Position is left out because it moves all the time during playback. The map is both the content
// of a report and the baseline for the next one.
QVariantMap MprisPlayer::SignalledProperties() const {
  return {{kPlaybackStatus, PlaybackStatus()},
          {kLoopStatus, LoopStatus()},
          {kShuffle, Shuffle()},
          {kVolume, Volume()},
          {kMetadata, metadata_},
          {kCanGoNext, CanGoNext()},
          {kCanGoPrevious, CanGoPrevious()},
          {kCanPlay, CanPlay()},
          {kCanPause, CanPause()},
          {kCanSeek, CanSeek()}};
}

void MprisPlayer::RebuildMetadata() {
  metadataPath_ = transport_.PlayingPath();
  if (metadataPath_.isEmpty()) {
    metadata_.clear();
    return;
  }
  // Counted up before TrackId() is called on the next line, so the metadata carries the new id and
  // not that of the previous track.
  ++trackNumber_;
  metadata_ = TrackMetadata(metadataPath_, Length(), TrackId());
}

void MprisPlayer::Changed() {
  // One report is queued however many signals arrive before it runs. It reads the state only then,
  // so intermediate values are never sent.
  if (reportPending_) return;
  reportPending_ = true;
  QMetaObject::invokeMethod(this, &MprisPlayer::Report, Qt::QueuedConnection);
}

void MprisPlayer::Report() {
  // Cleared before anything is emitted, so a change caused by a receiver of the signals below
  // queues a report of its own.
  reportPending_ = false;
  // A PlayFile that failed after its stream started did not say so.
  if (transport_.PlayingPath() != metadataPath_) RebuildMetadata();
  const QVariantMap now = SignalledProperties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    if (reported_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  // Stored before the signal goes out, so a receiver that causes another report is compared with
  // the values just sent.
  reported_ = now;
  if (!changed.isEmpty()) emit propertiesChanged(changed);
  // Comes after the property report, so listeners know the current track and status before they
  // are given a position in it.
  if (seekPending_) {
    seekPending_ = false;
    emit seeked(Position());
  }
}

}  // namespace zefo
