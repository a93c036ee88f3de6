// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/handoff_client.h"

#include "handoff/handoff_protocol.h"
#include "handoff/peer_credentials.h"

#include <chrono>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zefo {
namespace {

using Clock = std::chrono::steady_clock;

// Held at 0 once the deadline has passed, because poll takes a negative timeout as a wait without
// end.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Closes the socket on whichever return NotifyRunningInstance takes. It cannot be copied, as two
// owners would close the same descriptor twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // The kernel may accept only part of the data, so the loop goes on from the first unsent byte.
    // MSG_NOSIGNAL turns a peer that has closed into an error return; without it SIGPIPE would end
    // this process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads until a line ends, the peer closes or the deadline passes.
QByteArray ReadReply(int fd, Clock::time_point deadline) {
  QByteArray reply;
  // The deadline is a fixed point in time, so a reply that trickles in cannot stretch the wait:
  // with 3000 ms in all and a first piece after 1000 ms, the next poll gets at most 2000. The size
  // bound ends a reply that has no line end.
  while (!reply.endsWith('\n') && reply.size() < kMaxHandoffMessage) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    // Zero means the time ran out. Whatever has arrived is still returned, and an incomplete reply
    // fails the caller's comparison.
    if (ready <= 0) break;
    char buffer[kMaxHandoffMessage];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buffer, n);
  }
  return reply;
}

}  // namespace

NotifyResult NotifyRunningInstance(const QByteArray& socketPath, int timeoutMs) {
  // Taken before the connect, so time spent connecting shortens the wait for the reply.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that fills sun_path completely is refused too, which keeps the terminating zero that
  // the zeroed address provides.
  if (socketPath.isEmpty() || static_cast<size_t>(socketPath.size()) >= sizeof address.sun_path)
    return NotifyResult::NoReceiver;
  std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));

  const Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return NotifyResult::NoReceiver;
  // A blocking connect to a local socket waits while the listener's backlog
  // is full; the send timeout bounds that wait.
  timeval bound{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  // EAGAIN and EINPROGRESS mean that the bounded wait ran out on a socket that has a listener,
  // hence NoReply and not NoReceiver.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return (errno == EAGAIN || errno == EINPROGRESS) ? NotifyResult::NoReply : NotifyResult::NoReceiver;
  if (!PeerIsSameUser(fd.get())) return NotifyResult::ForeignReceiver;

  // The size leaves out the array's terminating zero, which is not part of the line.
  if (!SendAll(fd.get(), kHandoffMessage, sizeof kHandoffMessage - 1)) return NotifyResult::NoReply;
  return ReadReply(fd.get(), deadline) == kHandoffReply ? NotifyResult::Replied : NotifyResult::NoReply;
}

}  // namespace zefo
