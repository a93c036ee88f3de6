// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the player window asks of an X11 window manager. Elsewhere (Wayland,
// offscreen) these do nothing.

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class QWidget;

namespace zefo {

// Asks the window manager to keep `window` off the task bar and the pager
// (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER), or to list it there again.
// For a window about to be mapped: its show event is the place.
void SetSkipTaskbar(QWidget* window, bool skip);

// Calls `appeared` whenever a notification area (an XEmbed tray) announces
// itself on the screen, so the window can switch to living in the tray.
class TrayHostWatcher : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit TrayHostWatcher(std::function<void()> appeared, QObject* parent = nullptr);
  ~TrayHostWatcher() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void()> appeared_;
  unsigned managerAtom_ = 0;
  unsigned trayAtom_ = 0;
};

}  // namespace zefo
