// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/mpris_adaptors.h"

#include "mpris/mpris_player.h"

#include <QDBusError>
#include <QMetaObject>

namespace zefo {

// The adaptor becomes a child of `object`, which both ties its lifetime to that object and lets
// QtDBus find it there when the object is registered.
MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisPlayer& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

QString MprisRootAdaptor::Identity() const { return MprisPlayer::Identity(); }
QString MprisRootAdaptor::DesktopEntry() const { return MprisPlayer::DesktopEntry(); }
QStringList MprisRootAdaptor::SupportedUriSchemes() const { return MprisPlayer::SupportedUriSchemes(); }
QStringList MprisRootAdaptor::SupportedMimeTypes() const { return MprisPlayer::SupportedMimeTypes(); }

void MprisRootAdaptor::Raise() {
  // Queued even when the caller is on the player's own thread, so the slot returns and the bus
  // call is answered before the window is touched.
  QMetaObject::invokeMethod(&player_, &MprisPlayer::Raise, Qt::QueuedConnection);
}

void MprisRootAdaptor::Quit() {
  QMetaObject::invokeMethod(&player_, &MprisPlayer::Quit, Qt::QueuedConnection);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisPlayer& player, const QDBusConnection& bus)
    : QDBusAbstractAdaptor(object), player_(player), bus_(bus) {
  // Relays the player's jump signal under the name the bus interface uses. With `this` as the
  // context, the connection ends when the adaptor is destroyed.
  connect(&player_, &MprisPlayer::seeked, this, [this](qint64 position) { emit Seeked(position); });
}

// Posts the command to the player's event loop. It takes a member function of MprisPlayer or a
// closure without arguments; commands queued one after another from the same thread run in that
// order, and one still waiting when the player is destroyed is dropped.
template <typename Command>
void MprisPlayerAdaptor::Later(Command command) {
  QMetaObject::invokeMethod(&player_, std::move(command), Qt::QueuedConnection);
}

QString MprisPlayerAdaptor::PlaybackStatus() const { return player_.PlaybackStatus(); }
QString MprisPlayerAdaptor::LoopStatus() const { return player_.LoopStatus(); }
// Property writes, unlike the method calls below, go straight to the player, so the new value is
// in place before the write is answered.
void MprisPlayerAdaptor::SetLoopStatus(const QString& status) { player_.SetLoopStatus(status); }
bool MprisPlayerAdaptor::Shuffle() const { return player_.Shuffle(); }
void MprisPlayerAdaptor::SetShuffle(bool shuffle) { player_.SetShuffle(shuffle); }
QVariantMap MprisPlayerAdaptor::Metadata() const { return player_.Metadata(); }
double MprisPlayerAdaptor::Volume() const { return player_.Volume(); }
void MprisPlayerAdaptor::SetVolume(double volume) { player_.SetVolume(volume); }
qlonglong MprisPlayerAdaptor::Position() const { return player_.Position(); }
bool MprisPlayerAdaptor::CanGoNext() const { return player_.CanGoNext(); }
bool MprisPlayerAdaptor::CanGoPrevious() const { return player_.CanGoPrevious(); }
bool MprisPlayerAdaptor::CanPlay() const { return player_.CanPlay(); }
bool MprisPlayerAdaptor::CanPause() const { return player_.CanPause(); }
bool MprisPlayerAdaptor::CanSeek() const { return player_.CanSeek(); }
bool MprisPlayerAdaptor::CanControl() const { return MprisPlayer::CanControl(); }

void MprisPlayerAdaptor::Next() { Later(&MprisPlayer::Next); }
void MprisPlayerAdaptor::Previous() { Later(&MprisPlayer::Previous); }
void MprisPlayerAdaptor::Pause() { Later(&MprisPlayer::Pause); }
void MprisPlayerAdaptor::PlayPause() { Later(&MprisPlayer::PlayPause); }
void MprisPlayerAdaptor::Stop() { Later(&MprisPlayer::Stop); }
void MprisPlayerAdaptor::Play() { Later(&MprisPlayer::Play); }
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
  // The closure holds the player's address and a copy of the offset, and needs nothing of the
  // adaptor. The offset is measured against the position at the time it runs.
  Later([p = &player_, Offset] { p->Seek(Offset); });
}
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  // TrackId is copied because the reference ends with the slot. The player compares it when the
  // command runs, so a request that a change of track overtook is ignored there.
  Later([p = &player_, TrackId, Position] { p->SetPosition(TrackId, Position); });
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri, const QDBusMessage& message) {
  if (!MprisPlayer::CanOpenUri(Uri)) {
    // The refusal is sent by hand below. Without this mark QtDBus would also send its ordinary
    // empty reply when the slot returns.
    message.setDelayedReply(true);
    bus_.send(message.createErrorReply(QDBusError::NotSupported,
                                       QStringLiteral("Only local audio files and playlist files can be opened")));
    return;
  }
  Later([p = &player_, Uri] { p->OpenUri(Uri); });
}

}  // namespace zefo
