#pragma once

// Looking up an X11 atom by its name, for the code that talks to a window
// manager directly.

#include <xcb/xcb.h>

namespace zefo {

// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

}  // namespace zefo
