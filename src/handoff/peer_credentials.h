// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zefo {

// True when the process at the other end of the connected local socket `fd`
// runs as the same user as this one (SO_PEERCRED).
bool PeerIsSameUser(int fd);

}  // namespace zefo
