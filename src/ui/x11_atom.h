#pragma once

// Qt's X11 connection, and looking up atoms and atom lists on a connection,
// for the code that talks to a window manager directly.

#include <xcb/xcb.h>

#include <vector>

namespace zefo {

// The connection Qt's xcb platform uses; null on any other platform.
xcb_connection_t* QtX11Connection();

// The first screen's root window.
xcb_window_t RootWindow(xcb_connection_t* connection);

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

// The atoms a property of type ATOM holds; none when it is missing or of
// another type.
std::vector<xcb_atom_t> ReadAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

}  // namespace zefo
