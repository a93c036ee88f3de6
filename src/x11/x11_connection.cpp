// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11/x11_connection.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstring>

namespace zefo {

// Lets code share Qt's own X connection, so its requests travel in one stream with Qt's. Requests
// stay queued until the event loop is about to sleep, while an atom or property lookup waits for
// the server's reply. A lookup that gets none ends in XCB_ATOM_NONE or an empty list.
xcb_connection_t* QtX11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

void FlushBeforeWaiting(xcb_connection_t* connection) {
  static xcb_connection_t* pending = nullptr;
  static QPointer<QAbstractEventDispatcher> hooked;
  // Still set means the loop has not blocked since the last call; this also sends what was queued
  // just before this one.
  if (pending != nullptr) xcb_flush(pending);
  pending = connection;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  // Without a dispatcher no aboutToBlock would ever come.
  if (dispatcher == nullptr) {
    xcb_flush(connection);
    pending = nullptr;
  } else if (hooked != dispatcher) {
    // A QPointer goes null with its dispatcher, so each dispatcher is hooked once.
    hooked = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
      if (pending != nullptr) xcb_flush(pending);
      pending = nullptr;
    });
  }
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Freed<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_atom_t> ReadAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  std::vector<xcb_atom_t> atoms;
  // The limit counts 32-bit units: at most 4096 atoms are read.
  const Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
    // The length is in bytes: 12 bytes are 3 atoms.
    atoms.assign(data, data + xcb_get_property_value_length(reply.reply) / 4);
  }
  return atoms;
}

}  // namespace zefo
