// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The D-Bus faces of MprisPlayer: org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player on the object /org/mpris/MediaPlayer2.
// Methods answer at once and run their command from the event loop, so a
// message box that a command shows never keeps a caller waiting.

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zefo {

class MprisPlayer;

// QtDBus exports the properties and public slots below under the interface named in Q_CLASSINFO.
// The property names are what bus clients ask for, so renaming one changes the interface.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  MprisRootAdaptor(QObject* object, MprisPlayer& player);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  // False because the object carries no adaptor for a track list interface that a client could
  // turn to.
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const;
  QStringList SupportedUriSchemes() const;
  QStringList SupportedMimeTypes() const;

 public slots:
  void Raise();
  void Quit();

 private:
  // Not owned: the player has to outlive the adaptor. MprisService sees to this by declaring its
  // player before the object that owns the adaptors.
  MprisPlayer& player_;
};

// The second interface on the same object. Reads and property writes are forwarded at once, while
// the slots queue their command through Later. MinimumRate and MaximumRate share the getter of
// Rate, so a client sees a range of exactly 1.0 to 1.0.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  // `bus` carries the error replies.
  MprisPlayerAdaptor(QObject* object, MprisPlayer& player, const QDBusConnection& bus);

  QString PlaybackStatus() const;
  QString LoopStatus() const;
  void SetLoopStatus(const QString& status);
  // Playback runs at its own speed only.
  double Rate() const { return 1.0; }
  // Accepts a write and drops the value, so Rate still reads 1.0 afterwards.
  void SetRate(double) {}
  bool Shuffle() const;
  void SetShuffle(bool shuffle);
  QVariantMap Metadata() const;
  double Volume() const;
  void SetVolume(double volume);
  qlonglong Position() const;
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool CanPlay() const;
  bool CanPause() const;
  bool CanSeek() const;
  bool CanControl() const;

 public slots:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  // The parameter names here and below are spelled as in MPRIS, because QtDBus puts them into the
  // introspection data it generates from the slots.
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  // QtDBus fills in a trailing QDBusMessage itself, so on the bus the method takes only the
  // string. The slot needs the message to build an error reply to this very call.
  void OpenUri(const QString& Uri, const QDBusMessage& message);

 signals:
  // QtDBus sends this out as a bus signal from the registered object whenever the adaptor emits
  // it.
  void Seeked(qlonglong Position);

 private:
  template <typename Command>
  void Later(Command command);

  MprisPlayer& player_;
  // A QDBusConnection is a handle: this copy refers to the same connection as the one passed in.
  QDBusConnection bus_;
};

}  // namespace zefo
