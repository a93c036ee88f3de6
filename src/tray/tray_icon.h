// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tray icon TrayIcon with its menu xPopupMenu: inactive until switched on,
// a double click runs the menu's default item, a right click opens the menu,
// a single click does nothing; animated while a track plays.
//
// On a StatusNotifierItem host (KDE, GNOME with the AppIndicator extension)
// the host sends an activation for a click and never a double click; there
// the activation runs the default item. Qt takes that kind of tray when such
// a host is registered on the session bus as the icon is made, and the icon
// asks the same question at the same moment.

#include "tray/tray_animation.h"
#include "x11/tray_frames_x11.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

class QAction;
class QMenu;

namespace zefo {

class PlayerTray : public QObject {
  Q_OBJECT

 public:
  // `showApp` and `hideApp` are items of `popup`; `showApp` starts as the default.
  PlayerTray(QMenu* popup, QAction* showApp, QAction* hideApp, std::array<QIcon, TrayAnimation::kFrames> frames,
             QObject* parent = nullptr);

  // Whether the desktop offers a notification area at all.
  static bool Available();

  void SetActive(bool active);
  bool Active() const { return icon_.isVisible(); }

  // The tooltip (Hint).
  void SetHint(const QString& hint);
  QString Hint() const { return icon_.toolTip(); }

  void SetAnimated(bool animated) { animation_.SetAnimated(animated); }
  bool Animated() const { return animation_.Animated(); }
  int Frame() const { return animation_.Frame(); }

  // FormShow / FormHide: "Скрыть" is the default item while the window is
  // shown, "Показать" while it is hidden.
  void SetWindowShown(bool shown);
  QAction* DefaultItem() const;
  QMenu* Popup() const { return popup_; }

  // What a click on the icon does.
  void Activate(QSystemTrayIcon::ActivationReason reason);
  // Whether the icon sits on a StatusNotifierItem host.
  bool OnStatusNotifierHost() const { return statusNotifierHost_; }
  // Whether the session bus had a StatusNotifierItem host registered when
  // the program first asked.
  static bool StatusNotifierHostRegistered();

  QSystemTrayIcon& Icon() { return icon_; }

 private:
  void ShowFrame(int frame);

  QMenu* popup_;
  QAction* showApp_;
  QAction* hideApp_;
  std::array<QIcon, TrayAnimation::kFrames> frames_;
  QSystemTrayIcon icon_;
  bool statusNotifierHost_ = false;
  TrayAnimation animation_;
  std::unique_ptr<TrayFramesX11> x11Frames_;
  int iconFrame_ = 0;  // the frame Qt's icon was last set to
};

}  // namespace zefo
