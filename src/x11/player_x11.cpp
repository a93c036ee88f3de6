// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11/player_x11.h"

#include "x11/x11_connection.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zefo {

// Edits a window's _NET_WM_STATE property and listens for tray announcements. SetSkipTaskbar reads
// the atoms already there, changes its own two and writes the list back. TrayHostWatcher selects
// structure events on the root window, then compares the client messages passing through the
// application's native event filter with two atoms looked up in its constructor. Without an X11
// connection neither does anything.
void SetSkipTaskbar(QWidget* window, bool skip) {
  xcb_connection_t* c = QtX11Connection();
  if (c == nullptr || window == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t skips[2] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
  // Qt keeps what it finds in the property when it maps the window.
  std::vector<xcb_atom_t> atoms = ReadAtoms(c, id, state);
  // Each atom is looked up first, so none is added twice and other states in the list survive.
  for (xcb_atom_t atom : skips) {
    const auto found = std::find(atoms.begin(), atoms.end(), atom);
    if (skip && found == atoms.end()) atoms.push_back(atom);
    if (!skip && found != atoms.end()) atoms.erase(found);
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()),
                      atoms.data());
  xcb_flush(c);
}

TrayHostWatcher::TrayHostWatcher(std::function<void()> appeared, QObject* parent)
    : QObject(parent), appeared_(std::move(appeared)) {
  xcb_connection_t* c = QtX11Connection();
  if (c == nullptr) return;
  managerAtom_ = Atom(c, "MANAGER");
  trayAtom_ = Atom(c, "_NET_SYSTEM_TRAY_S0");
  // The announcement goes to the root window's structure listeners.
  const xcb_window_t root = RootWindow(c);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
  if (attributes != nullptr) {
    if ((attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY) == 0) {
      // Setting an event mask replaces this connection's whole mask on the root window, so the
      // bits Qt selected must be carried over.
      const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(c);
    }
    std::free(attributes);
  }
  qApp->installNativeEventFilter(this);
}

TrayHostWatcher::~TrayHostWatcher() {
  // The atom is still 0 when the constructor returned early, before installing the filter.
  if (managerAtom_ != 0) qApp->removeNativeEventFilter(this);
}

bool TrayHostWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client, as these announcements are, so it is masked
  // off before comparing.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  // In a MANAGER message the second data word names the selection that has gained an owner.
  if (client->type == managerAtom_ && client->data.data32[1] == trayAtom_ && appeared_) appeared_();
  return false;
}

}  // namespace zefo
