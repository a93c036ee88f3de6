// SPDX-License-Identifier: GPL-3.0-or-later
// What second starts (or anything else of the same user) send on the hand-off
// socket, against the real receiver: one to three peers at once, each sending
// its bytes in pieces of a chosen size, every piece read before the next is
// sent. A peer is answered "OK\n" exactly when what it had sent by the time
// its line was complete is the hand-off line, each answer comes after a run of
// the handlers, and every peer is answered or dropped as soon as its line is
// complete, too long or ended: the wait for a verdict runs no timers, so a
// receiver that left it to the read deadline would hang the run.
//
// Input: a byte for the piece size (1 + byte % 80), a byte for the number of
// peers (1 + byte % 3), then each peer's bytes, the peers split at 0xff.

#include "app/handoff_server.h"
#include "fuzz_check.h"
#include "handoff/handoff_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

struct Receiver {
  std::unique_ptr<QCoreApplication> app;
  QByteArray socketPath;
  std::unique_ptr<zefo::HandoffServer> server;
  int rounds = 0;  // runs of the handlers
};

Receiver* receiver = nullptr;

const QByteArray kLine(zefo::kHandoffMessage);

// Everything that is due except timers: a verdict must not wait for one.
void ProcessReadyEvents(bool wait) {
  QEventLoop::ProcessEventsFlags flags = QEventLoop::X11ExcludeTimers;
  if (wait) flags |= QEventLoop::WaitForMoreEvents;
  QCoreApplication::processEvents(flags);
}

struct Peer {
  int fd = -1;
  QByteArray bytes;      // what it is to send
  qsizetype sent = 0;    // how much of it went out
  bool decided = false;  // the receiver has what settles its line
  bool expectOk = false;
  bool answered = false;  // the receiver closed its side
  QByteArray reply;

  bool Connect(const QByteArray& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  // Sends the next piece; a receiver that dropped the peer takes no more.
  void SendPiece(qsizetype size) {
    const qsizetype n = std::min(size, bytes.size() - sent);
    if (n <= 0 || answered) return;
    const ssize_t put = ::send(fd, bytes.constData() + sent, static_cast<size_t>(n), MSG_NOSIGNAL);
    ZEFO_FUZZ_CHECK(put == n || (put < 0 && (errno == EPIPE || errno == ECONNRESET)));
    if (put > 0) sent += put;
    // The receiver reads at most a little more than the longest message; what
    // it holds when a line is complete, or when it has too much, settles it.
    const QByteArray held = bytes.left(sent);
    if (!decided && (held.contains('\n') || held.size() >= zefo::kMaxHandoffMessage)) {
      decided = true;
      expectOk = held == kLine;
    }
  }

  void EndSending() {
    ::shutdown(fd, SHUT_WR);
    if (!decided) {
      decided = true;
      expectOk = false;
    }
  }

  // Bytes still in the socket that the receiver has not read.
  int Unread() const {
    int queued = 0;
    ZEFO_FUZZ_CHECK(::ioctl(fd, TIOCOUTQ, &queued) == 0);
    return queued;
  }

  // Reads what the receiver answered; true once it closed its side.
  bool TakeAnswer() {
    if (answered) return true;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return false;
      char buffer[64];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        reply.append(buffer, n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      answered = true;  // the end, or a reset of a dropped peer
      return true;
    }
  }
};

void Check(std::vector<Peer>& peers) {
  for (const Peer& peer : peers) {
    ZEFO_FUZZ_CHECK(peer.answered);
    ZEFO_FUZZ_CHECK(peer.reply == (peer.expectOk ? QByteArray(zefo::kHandoffReply) : QByteArray()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  receiver = new Receiver;
  receiver->app = std::make_unique<QCoreApplication>(*argc, *argv);
  receiver->socketPath = QFile::encodeName(QDir::tempPath()) + "/zefo-fuzz-handoff-" + QByteArray::number(::getpid());
  receiver->server = std::make_unique<zefo::HandoffServer>(QString::fromLocal8Bit(receiver->socketPath));
  if (!receiver->server->isListening()) std::abort();
  QObject::connect(receiver->server.get(), &zefo::HandoffServer::handoffRequested, [] { ++receiver->rounds; });
  std::atexit([] { receiver->server.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  if (size < 2) return 0;
  const qsizetype piece = 1 + static_cast<std::uint8_t>(bytes[0]) % 80;
  const qsizetype count = 1 + static_cast<std::uint8_t>(bytes[1]) % 3;
  const QList<QByteArray> parts = QByteArray(bytes + 2, static_cast<qsizetype>(size - 2)).split('\xff');

  std::vector<Peer> peers(static_cast<size_t>(count));
  for (qsizetype i = 0; i < count; ++i) {
    Peer& peer = peers[static_cast<size_t>(i)];
    if (i < parts.size()) peer.bytes = parts[i];
    ZEFO_FUZZ_CHECK(peer.Connect(receiver->socketPath));
  }
  const int roundsBefore = receiver->rounds;

  // Waits until the receiver has read every piece sent and has answered or
  // dropped every peer whose line is settled.
  const auto settle = [&peers] {
    for (;;) {
      bool pending = false;
      for (Peer& peer : peers) {
        const bool closed = peer.TakeAnswer();
        if (!closed && (peer.decided || peer.Unread() > 0)) pending = true;
      }
      if (!pending) return;
      ProcessReadyEvents(true);
    }
  };

  bool more = true;
  while (more) {
    more = false;
    for (Peer& peer : peers) {
      peer.SendPiece(piece);
      if (peer.sent < peer.bytes.size() && !peer.answered) more = true;
    }
    settle();
  }
  for (Peer& peer : peers) peer.EndSending();
  settle();
  Check(peers);

  const auto answered = static_cast<int>(std::count_if(peers.begin(), peers.end(), [](const Peer& p) { return p.expectOk; }));
  const int rounds = receiver->rounds - roundsBefore;
  // Lines settled together may share a run of the handlers; none is answered without one.
  ZEFO_FUZZ_CHECK(answered == 0 ? rounds == 0 : rounds >= 1 && rounds <= answered);

  for (Peer& peer : peers) ::close(peer.fd);
  // The dropped and answered connections are deleted later; let that happen now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ProcessReadyEvents(false);
  return 0;
}
