// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/mpris_service.h"

#include "mpris/mpris_adaptors.h"
#include "settings/logging.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>

namespace zefo {

namespace {

// The interface whose properties changed. It travels as the first argument of the signal, while
// the signal itself belongs to the standard Properties interface.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

}  // namespace

MprisService::MprisService(Transport& transport, PlaylistModel& playlist, MprisPlayer::Hooks hooks,
                           const QDBusConnection& bus)
    : bus_(bus), player_(transport, playlist, std::move(hooks)) {
  if (!bus_.isConnected()) return;
  // Both adaptors are owned by object_ as its children. They are created before registerObject, so
  // the interfaces are complete once the object can be reached.
  new MprisRootAdaptor(&object_, player_);
  new MprisPlayerAdaptor(&object_, player_, bus_);
  // The object goes up before the name: a client that reacts to the name appearing finds the
  // interfaces already in place.
  if (!bus_.registerObject(kObjectPath, &object_)) {
    qCWarning(LogDesktop, "the media controls cannot reach Zefo: %s is taken on the session bus",
              qPrintable(kObjectPath));
    return;
  }
  QString name = kServiceName;
  if (!bus_.registerService(name)) {
    // With process id 4321 the name becomes org.mpris.MediaPlayer2.zefo.instance4321.
    name = kServiceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    qCWarning(LogDesktop, "%s is taken on the session bus; the media controls see this Zefo as %s",
              qPrintable(kServiceName), qPrintable(name));
    if (!bus_.registerService(name)) {
      qCWarning(LogDesktop, "the media controls cannot reach Zefo: %s", qPrintable(bus_.lastError().message()));
      bus_.unregisterObject(kObjectPath);
      return;
    }
  }
  // Set only when both object and name are registered, which is what the destructor goes by.
  serviceName_ = name;
  QObject::connect(&player_, &MprisPlayer::propertiesChanged, &object_,
                   [this](const QVariantMap& changed) { SendPropertiesChanged(changed); });
}

MprisService::~MprisService() {
  if (serviceName_.isEmpty()) return;
  bus_.unregisterService(serviceName_);
  bus_.unregisterObject(kObjectPath);
}

void MprisService::SendPropertiesChanged(const QVariantMap& changed) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  // The last argument lists properties that changed without their value being sent; it is empty,
  // as `changed` carries every value.
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

}  // namespace zefo
