// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/tray_icon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QMenu>

namespace zefo {

// frames_ is declared before x11Frames_, so Create gets the filled member and not the moved-from
// parameter; keep that order in the class.
PlayerTray::PlayerTray(QMenu* popup, QAction* showApp, QAction* hideApp,
                       std::array<QIcon, TrayAnimation::kFrames> frames, QObject* parent)
    : QObject(parent),
      popup_(popup),
      showApp_(showApp),
      hideApp_(hideApp),
      frames_(std::move(frames)),
      statusNotifierHost_(StatusNotifierHostRegistered()),
      x11Frames_(TrayFramesX11::Create(frames_)) {
  icon_.setIcon(frames_[0]);
  icon_.setContextMenu(popup_);
  popup_->setDefaultAction(showApp_);
  connect(&animation_, &TrayAnimation::frameChanged, this, &PlayerTray::ShowFrame);
  connect(&icon_, &QSystemTrayIcon::activated, this, &PlayerTray::Activate);
}

// ShowFrame passes the animation's frame number on to the X11 side unchanged, so both must have
// the same number of frames.
static_assert(TrayFramesX11::kFrames == TrayAnimation::kFrames);

bool PlayerTray::StatusNotifierHostRegistered() {
  // Qt asks once, when the first tray icon or tray test is made, and keeps the answer.
  static const bool registered = [] {
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(watcher))
      return false;
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    // When the property cannot be read, the invalid QVariant converts to false, which counts as no
    // host.
    return host.property("IsStatusNotifierHostRegistered").toBool();
  }();
  return registered;
}

bool PlayerTray::Available() {
  // Called only to fix the cached answer at the same moment as Qt's own test, as this may be the
  // first one made.
  StatusNotifierHostRegistered();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void PlayerTray::ShowFrame(int frame) {
  // While Show succeeds, iconFrame_ keeps its old value. If Show(2) failed earlier, iconFrame_ is
  // 2, and the next frame 0 goes on to setIcon even when Show(0) succeeds.
  if (x11Frames_ && x11Frames_->Show(frame)) {
    // Back at rest Qt's icon is frame 0 again, for whatever repaints it.
    if (frame != 0 || iconFrame_ == 0) return;
  }
  icon_.setIcon(frames_[static_cast<std::size_t>(frame)]);
  iconFrame_ = frame;
}

void PlayerTray::SetActive(bool active) { icon_.setVisible(active); }

void PlayerTray::SetHint(const QString& hint) { icon_.setToolTip(hint); }

// Activate runs whichever item is the default at the time of the click, so this call decides what
// a click does.
void PlayerTray::SetWindowShown(bool shown) { popup_->setDefaultAction(shown ? hideApp_ : showApp_); }

QAction* PlayerTray::DefaultItem() const { return popup_->defaultAction(); }

void PlayerTray::Activate(QSystemTrayIcon::ActivationReason reason) {
  // The context menu opens by itself; a single click on an XEmbed tray does nothing.
  const bool run = reason == QSystemTrayIcon::DoubleClick ||
                   (reason == QSystemTrayIcon::Trigger && statusNotifierHost_);
  if (!run) return;
  QAction* item = popup_->defaultAction();
  // A disabled default item makes the click do nothing.
  if (item != nullptr && item->isEnabled()) item->trigger();
}

}  // namespace zefo
