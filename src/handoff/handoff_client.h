// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sending side of the hand-off (see handoff_protocol.h). Plain POSIX
// sockets, so a second start needs neither an application object nor Qt's
// event machinery.

#include <QByteArray>

namespace zefo {

enum class NotifyResult {
  NoReceiver,       // no socket, or nobody listens on it: nothing was sent
  Replied,          // the running instance handled the hand-off
  NoReply,          // sent, but no reply came within the bound
  ForeignReceiver,  // the socket belongs to another user: nothing was sent
};

// Connects to `socketPath`, sends the notification and waits at most
// `timeoutMs` in all for the reply.
NotifyResult NotifyRunningInstance(const QByteArray& socketPath, int timeoutMs);

}  // namespace zefo
