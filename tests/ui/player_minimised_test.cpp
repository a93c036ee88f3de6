// SPDX-License-Identifier: GPL-3.0-or-later
// The player window minimised by the window manager (openbox on a private
// Xvfb): it counts as hidden, so the tray icon's double click brings it back.

#include "player_test_support.h"
#include "player/player_window.h"
#include "settings/paths.h"
#include "tray/tray_icon.h"
#include "ui/main_windows.h"
#include "x11/x11_connection.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>

namespace zefo {
namespace {

// ICCCM's WM_STATE of `window` as the window manager set it: 1 normal,
// 3 iconic, 0 while it has set none.
std::uint32_t WmState(QWidget& window) {
  xcb_connection_t* x = QtX11Connection();
  const xcb_atom_t wmState = Atom(x, "WM_STATE");
  const Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      x, xcb_get_property(x, 0, static_cast<xcb_window_t>(window.winId()), wmState, wmState, 0, 1), nullptr));
  if (!reply || xcb_get_property_value_length(reply.reply) < 4) return 0;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.reply));
}

// Asks the window manager to activate `window`, as a task bar or a pager
// does; a minimised window comes back.
void AskToActivate(QWidget& window) {
  xcb_connection_t* x = QtX11Connection();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = Atom(x, "_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;  // from a pager
  xcb_send_event(x, 0, RootWindow(x), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(x);
}

constexpr std::uint32_t kNormal = 1;
constexpr std::uint32_t kIconic = 3;

// Minimises `window` through the window manager, until it stays so. Just
// after an activation a request of Qt's may still be on its way that brings
// the window back; a minimising that did not hold is asked for again.
bool Minimise(QWidget& window) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    window.showMinimized();
    int still = 0;
    bool undone = false;
    const bool settled = QTest::qWaitFor([&] {
      const bool minimised = WmState(window) == kIconic && window.isMinimized();
      undone = still > 0 && !minimised;
      still = minimised ? still + 1 : 0;
      return still >= 10 || undone;
    }, 2000);
    if (settled && !undone) return true;
  }
  return false;
}

QString DefaultItem(PlayerTray& tray) { return tray.DefaultItem() ? tray.DefaultItem()->objectName() : QString(); }

TEST(PlayerMinimised, AMinimisedWindowCountsAsHiddenAndTheTrayDoubleClickShowsIt) {
  const char* const argv[] = {"zefo"};
  SetCommandLine(1, argv);
  test::WriteFirstRunSettings();
  MainWindows windows;
  ASSERT_TRUE(windows.Create());
  TDarvPlayer& player = *windows.DarvPlayer();
  PlayerTray& tray = player.Tray();
  // Each showing asks the window manager to activate the window; a request
  // still on its way would undo the minimising that follows.
  const auto shownAndActive = [&] {
    return QTest::qWaitFor([&] { return WmState(player) == kNormal && !player.isMinimized(); }, 10000) &&
           QTest::qWaitForWindowActive(&player);
  };
  player.ShowAppClick();
  ASSERT_TRUE(shownAndActive()) << "the window manager took no window";
  ASSERT_EQ(DefaultItem(tray), "HideApp");

  ASSERT_TRUE(Minimise(player)) << "the window manager did not minimise the window";
  EXPECT_EQ(DefaultItem(tray), "ShowApp") << "a minimised window counts as shown";

  tray.Activate(QSystemTrayIcon::DoubleClick);
  ASSERT_TRUE(shownAndActive()) << "the double click did not bring the window back";
  EXPECT_TRUE(player.isVisible());
  EXPECT_EQ(DefaultItem(tray), "HideApp");

  // Brought back by the window manager itself (a click on a task bar, say),
  // the window counts as shown again.
  ASSERT_TRUE(Minimise(player));
  EXPECT_EQ(DefaultItem(tray), "ShowApp");
  AskToActivate(player);
  EXPECT_TRUE(QTest::qWaitFor([&] { return WmState(player) == kNormal && DefaultItem(tray) == "HideApp"; }, 10000))
      << "WM_STATE " << WmState(player) << ", default item " << DefaultItem(tray).toStdString();
  windows.Destroy();
}

}  // namespace
}  // namespace zefo
