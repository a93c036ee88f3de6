/*
 * Turns a name into the server's atom with one blocking round trip; an unknown name is created,
 * since only-if-exists is 0.
 */
#include "ui/x11_atom.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zefo {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace zefo
