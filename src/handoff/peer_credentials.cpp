// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace zefo {

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  // The kernel supplies these credentials, not the peer's messages. When they cannot be read, the
  // peer counts as another user.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

}  // namespace zefo
