// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's X11 connection and what the code that talks to the X server directly
// does with it: sending its requests, holding replies, the root window, and
// looking up atoms and atom lists.

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace zefo {

// A reply of xcb, freed when it goes.
template <typename Reply>
struct Freed {
  explicit Freed(Reply* r) : reply(r) {}
  ~Freed() { std::free(reply); }
  Freed(const Freed&) = delete;
  Freed& operator=(const Freed&) = delete;
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
  Reply* reply;
};

// The connection Qt's xcb platform uses; null on any other platform.
xcb_connection_t* QtX11Connection();

// Sends what is queued on Qt's connection when the event loop is next about
// to wait, so that the requests made in one pass of the loop leave in one
// write. A second call before the loop waited sends at once: a loop that
// never waits holds nothing back longer than from one call to the next.
void FlushBeforeWaiting(xcb_connection_t* connection);

// The first screen's root window.
xcb_window_t RootWindow(xcb_connection_t* connection);

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

// The atoms a property of type ATOM holds; none when it is missing or of
// another type.
std::vector<xcb_atom_t> ReadAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

}  // namespace zefo
