// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the desktop's media controls see of the player and what they may do,
// as the MPRIS interfaces org.mpris.MediaPlayer2 and its Player name it,
// mapped onto the transport's own commands and state. Display-free: the
// D-Bus adaptors only forward to this object.
//
// Times are microseconds. The current track is the stream the transport
// plays or holds paused; while it is stopped there is none. Every command
// runs as a command started from the window does: an error that ends it is
// shown in the error box.
//
// propertiesChanged reports the Player properties whose values changed,
// once the events that changed them have been handled (so a change of
// track is one report, not a stop and a start); seeked follows a jump of
// the position (a seek from here, the position bar dragged while paused,
// the segment loop going back). Position itself is never reported.

#include "mpris/media_commands.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace zefo {

class PlaylistModel;
class Transport;

class MprisPlayer : public QObject {
  Q_OBJECT

 public:
  // What Raise and Quit run: the tray's show item and the Exit command.
  struct Hooks {
    std::function<void()> raise;
    std::function<void()> quit;
  };

  MprisPlayer(Transport& transport, PlaylistModel& playlist, Hooks hooks, QObject* parent = nullptr);

  // org.mpris.MediaPlayer2
  void Raise();
  void Quit();
  static QString Identity() { return QStringLiteral("Zefo"); }
  static QString DesktopEntry() { return QStringLiteral("zefo"); }
  static QStringList SupportedUriSchemes() { return {QStringLiteral("file")}; }
  static QStringList SupportedMimeTypes();

  // org.mpris.MediaPlayer2.Player: the commands.
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  // Moves by `offset`: to the start at most, and past the end it is Next.
  void Seek(qint64 offset);
  // Ignored unless `track` is the current track and `position` lies within it.
  void SetPosition(const QDBusObjectPath& track, qint64 position);
  // The URI of a local audio or playlist file plays as a second start's file
  // does; any other URI (another scheme, a folder, a file of another kind)
  // changes nothing, and the bus call is answered NotSupported.
  void OpenUri(const QString& uri);
  static bool CanOpenUri(const QString& uri);

  // The properties.
  QString PlaybackStatus() const;  // "Playing", "Paused", "Stopped"
  // Repeat: "Playlist" or "None". "Track" cannot be given and is ignored.
  QString LoopStatus() const;
  void SetLoopStatus(const QString& status);
  bool Shuffle() const;
  void SetShuffle(bool shuffle);
  double Volume() const;  // the volume bar, 0..1
  void SetVolume(double volume);
  qint64 Position() const;
  QVariantMap Metadata() const { return metadata_; }
  // True exactly when the command would act: Next and Previous also stop a
  // track at the ends of the list, as the window's Forward and Back do.
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool CanPlay() const;   // Play/Pause would start, pause or resume
  bool CanPause() const;  // a track plays or is paused
  bool CanSeek() const;
  static bool CanControl() { return true; }

  // The Player properties that propertiesChanged reports, as they stand.
  QVariantMap SignalledProperties() const;
  // The object path of the current track, "/org/mpris/MediaPlayer2/TrackList/NoTrack" without one.
  QDBusObjectPath TrackId() const;

 signals:
  void propertiesChanged(const QVariantMap& changed);
  void seeked(qint64 position);

 private:
  void Run(MediaCommand command);
  void Changed();
  void Report();
  void RebuildMetadata();
  void SeekTo(qint64 position);
  qint64 Length() const;
  bool HasTrack() const;

  Transport& transport_;
  PlaylistModel& playlist_;
  Hooks hooks_;
  QVariantMap metadata_;
  QByteArray metadataPath_;
  QVariantMap reported_;
  quint64 trackNumber_ = 0;
  bool reportPending_ = false;
  bool seekPending_ = false;
};

}  // namespace zefo
