// SPDX-License-Identifier: GPL-3.0-or-later
#include "argb_tray.h"

#include "x11/x11_connection.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace zefo::test {
namespace {

// Runs a small XEmbed tray on an X connection of its own. Start sets up a selection owner window
// and a visible strip, publishes the tray's properties, takes the selection, announces it and then
// starts the thread. Serve reads events there and hands the first dock request to Dock, which
// moves the icon into the strip and publishes its window through icon_. The destructor raises
// stop_, joins the thread and only then disconnects, so the connection outlives its reader.
constexpr std::uint32_t kRequestDock = 0;
constexpr std::uint32_t kEmbeddedNotify = 0;
constexpr int kStripWidth = 64;
constexpr int kStripHeight = 32;

// The three masks fill the low 24 bits, so at depth 32 the top eight are left for alpha. Returns 0
// when nothing matches, which Start reports as failure.
xcb_visualid_t ArgbVisual(const xcb_screen_t* screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
          v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff)
        return v.data->visual_id;
    }
  }
  return 0;
}

// The event is delivered to `to`, while `about` only fills its window field. With an empty mask
// the X server sends it to the client that created `to`, which is how Dock reaches the icon's
// program.
void SendClientMessage(xcb_connection_t* c, xcb_window_t to, std::uint32_t mask, xcb_window_t about,
                       xcb_atom_t type, const std::uint32_t (&data)[5]) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = about;
  event.type = type;
  std::memcpy(event.data.data32, data, sizeof data);
  xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&event));
}

}  // namespace

bool ArgbTray::Start(const QString& display, int screenWidth) {
  connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  if (xcb_connection_has_error(connection_) != 0) return false;
  xcb_connection_t* c = connection_;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_visualid_t visual = ArgbVisual(screen);
  if (visual == 0) return false;
  const xcb_atom_t selection = Atom(c, "_NET_SYSTEM_TRAY_S0");
  opcode_ = Atom(c, "_NET_SYSTEM_TRAY_OPCODE");
  xembed_ = Atom(c, "_XEMBED");

  const xcb_window_t owner = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  panel_ = xcb_generate_id(c);
  // Values go in the order of their mask bits: the grey background pixel, then override-redirect,
  // which keeps a window manager from placing or framing the strip.
  const std::uint32_t panelValues[] = {0x808080, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, panel_, screen->root, static_cast<std::int16_t>(screenWidth - kStripWidth),
                    0, kStripWidth, kStripHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, panelValues);
  xcb_map_window(c, panel_);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner, Atom(c, "_NET_SYSTEM_TRAY_VISUAL"), XCB_ATOM_VISUALID, 32,
                      1, &visual);
  const std::uint32_t horizontal = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner, Atom(c, "_NET_SYSTEM_TRAY_ORIENTATION"), XCB_ATOM_CARDINAL,
                      32, 1, &horizontal);
  xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
  // Setting the owner gives no reply, so the owner is read back to learn whether the request took
  // effect.
  const Freed<xcb_get_selection_owner_reply_t> held(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  if (!held || held->owner != owner) return false;
  SendClientMessage(c, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, screen->root, Atom(c, "MANAGER"),
                    {XCB_CURRENT_TIME, selection, owner, 0, 0});
  xcb_flush(c);
  // The thread reads panel_, opcode_ and xembed_ without a lock, so they must be set before it
  // starts.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

ArgbTray::~ArgbTray() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

void ArgbTray::Serve() {
  pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
  while (!stop_ && xcb_connection_has_error(connection_) == 0) {
    // The queue is emptied before poll, because xcb may already have read events off the socket
    // that poll would not report.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The top bit marks events made by SendEvent, as dock requests are: 161 & 0x7f gives 33, a
      // client message.
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type == opcode_ && message->data.data32[1] == kRequestDock && icon_ == 0)
          Dock(message->data.data32[2]);
      }
      std::free(event);
    }
    // The 50 ms limit lets the loop notice stop_ when no events arrive.
    poll(&fd, 1, 50);
  }
}

void ArgbTray::Dock(xcb_window_t icon) {
  xcb_connection_t* c = connection_;
  // The icon lands at x = 64 - 22 = 42 and y = (32 - 22) / 2 = 5, flush right and centred
  // vertically.
  xcb_reparent_window(c, icon, panel_, kStripWidth - kIconSize, (kStripHeight - kIconSize) / 2);
  const std::uint32_t size[] = {kIconSize, kIconSize};
  xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_map_window(c, icon);
  SendClientMessage(c, icon, XCB_EVENT_MASK_NO_EVENT, icon, xembed_, {XCB_CURRENT_TIME, kEmbeddedNotify, 0, panel_, 0});
  xcb_flush(c);
  icon_ = icon;
}

}  // namespace zefo::test
