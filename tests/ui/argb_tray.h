// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A notification area of the test's own that asks its icons for a 32-bit
// visual with alpha, as panels of compositing desktops do (trayer asks for
// none): it takes the XEmbed tray selection, docks the first icon that asks
// into a strip at the top right of the screen and makes it 22 x 22. Its X
// events are served on a thread of its own until it goes.

#include <QString>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

namespace zefo::test {

class ArgbTray {
 public:
  static constexpr int kIconSize = 22;

  ArgbTray() = default;
  ~ArgbTray();
  ArgbTray(const ArgbTray&) = delete;
  ArgbTray& operator=(const ArgbTray&) = delete;

  // False when the display has no 32-bit visual with alpha or another tray
  // holds the selection.
  bool Start(const QString& display, int screenWidth);
  // The docked icon's window; 0 until one asked.
  xcb_window_t Icon() const { return icon_.load(); }

 private:
  void Serve();
  void Dock(xcb_window_t icon);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t panel_ = 0;
  xcb_atom_t opcode_ = 0;
  xcb_atom_t xembed_ = 0;
  std::atomic<xcb_window_t> icon_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zefo::test
