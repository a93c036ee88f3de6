// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player on the session bus as org.mpris.MediaPlayer2.zefo, so that the
// desktop's media controls, its media keys and playerctl reach it. When that
// name is taken (another Zefo of the same user on this bus) it registers as
// org.mpris.MediaPlayer2.zefo.instance<pid>, as MPRIS has it. Without a
// session bus nothing is registered and nothing is said.

#include "mpris/mpris_player.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace zefo {

class PlaylistModel;
class Transport;

class MprisService {
 public:
  static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.zefo");
  static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

  MprisService(Transport& transport, PlaylistModel& playlist, MprisPlayer::Hooks hooks,
               const QDBusConnection& bus = QDBusConnection::sessionBus());
  ~MprisService();
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // The bus name held; empty when nothing is registered.
  const QString& ServiceName() const { return serviceName_; }
  MprisPlayer& Player() { return player_; }

 private:
  void SendPropertiesChanged(const QVariantMap& changed);

  QDBusConnection bus_;
  MprisPlayer player_;
  // Carries the two adaptors at kObjectPath.
  QObject object_;
  QString serviceName_;
};

}  // namespace zefo
