// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hand-off between a second start and the running instance, over the
// per-user local socket. One connection per hand-off:
//   second start -> running instance:  "ZEFOPLFCHANGED7099\n"
//   running instance -> second start:  "OK\n", written once the handlers of
//                                      HandoffServer::handoffRequested() have run.
// The hand-off file is complete before the connection is made. The receiver
// drops, without a reply, any other line, a message longer than
// kMaxHandoffMessage bytes, a line that is not complete within
// kHandoffReadTimeoutMs and a peer of another user.

#include <QByteArray>

namespace zefo {

inline constexpr char kHandoffMessage[] = "ZEFOPLFCHANGED7099\n";
inline constexpr char kHandoffReply[] = "OK\n";
inline constexpr int kMaxHandoffMessage = 64;
inline constexpr int kHandoffReadTimeoutMs = 2000;
// How long a second start waits for the reply of a running instance.
inline constexpr int kHandoffReplyTimeoutMs = 3000;

}  // namespace zefo
