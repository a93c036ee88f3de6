/*
 * Talks to the X server for two things: keeping a window off the taskbar and pager, and noticing a
 * tray host that appears. SetSkipTaskbar edits the window's _NET_WM_STATE list; TrayHostWatcher
 * listens on the root window and filters Qt's native events for the host's announcement. Without
 * an xcb connection both do nothing.
 */
#include "ui/player_x11.h"

#include "ui/x11_atom.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zefo {
namespace {

// Null on other platforms, such as Wayland; callers must check.
xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The request counts in 32-bit units, so up to 1024 atoms are read, but the reply's length is in
// bytes: 12 bytes are 3 atoms. A missing property gives an empty list.
std::vector<xcb_atom_t> ReadAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  std::vector<xcb_atom_t> atoms;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (reply == nullptr) return atoms;
  if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return atoms;
}

xcb_window_t RootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

}  // namespace

void SetSkipTaskbar(QWidget* window, bool skip) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || window == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t skips[2] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
  // Qt keeps what it finds in the property when it maps the window.
  std::vector<xcb_atom_t> atoms = ReadAtoms(c, id, state);
  // The list is changed and written back whole, so other states in it survive, and an atom already
  // there is not added twice.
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
  xcb_connection_t* c = Connection();
  if (c == nullptr) return;
  managerAtom_ = Atom(c, "MANAGER");
  trayAtom_ = Atom(c, "_NET_SYSTEM_TRAY_S0");
  // The announcement goes to the root window's structure listeners.
  const xcb_window_t root = RootOf(c);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
  if (attributes != nullptr) {
    if ((attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY) == 0) {
      // Setting the mask replaces all that this client selected on the root window, so the bits
      // already there, Qt's among them, must be kept.
      const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(c);
    }
    std::free(attributes);
  }
  qApp->installNativeEventFilter(this);
}

TrayHostWatcher::~TrayHostWatcher() {
  // Without a connection the constructor returned before setting the atom and installing the
  // filter.
  if (managerAtom_ != 0) qApp->removeNativeEventFilter(this);
}

bool TrayHostWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client, as this announcement is; it must be masked
  // off or the type would not match.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  if (client->type == managerAtom_ && client->data.data32[1] == trayAtom_ && appeared_) appeared_();
  // False lets Qt handle the message as well.
  return false;
}

}  // namespace zefo
