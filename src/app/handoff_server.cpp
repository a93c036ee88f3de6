// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/handoff_server.h"

#include "handoff/handoff_protocol.h"
#include "handoff/peer_credentials.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zefo {

namespace {

// Room for a burst of second starts while a hand-off is being handled.
constexpr int kBacklog = 128;
// Beyond this many unanswered connections, peers wait in the backlog.
constexpr int kMaxOpenConnections = 64;
// After accept fails for lack of descriptors, the listener rests this long.
constexpr int kAcceptRetryMs = 100;

}  // namespace

// One accepted connection: its descriptor, what it has sent so far and the
// time it has left to complete its line.
class HandoffConnection : public QObject {
 public:
  HandoffConnection(int fd, QObject* parent) : QObject(parent), fd_(fd), readable_(fd, QSocketNotifier::Read, this) {
    deadline_.setSingleShot(true);
    deadline_.start(kHandoffReadTimeoutMs);
  }
  ~HandoffConnection() override {
    if (fd_ >= 0) ::close(TakeFd());
  }

  int fd() const { return fd_; }
  QSocketNotifier& readable() { return readable_; }
  QTimer& deadline() { return deadline_; }
  QByteArray received;

  // Stops watching the connection and hands its descriptor to the caller.
  int TakeFd() {
    readable_.setEnabled(false);
    deadline_.stop();
    return std::exchange(fd_, -1);
  }

 private:
  int fd_;
  QSocketNotifier readable_;
  QTimer deadline_;
};

HandoffServer::HandoffServer(const QString& socketPath, QObject* parent) : QObject(parent) {
  if (!Listen(QFile::encodeName(socketPath)))
    qWarning("zefo: cannot listen for hand-offs on %s: %s", qPrintable(socketPath), qPrintable(error_));
}

HandoffServer::~HandoffServer() {
  for (const int fd : waiting_) ::close(fd);
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  struct stat st {};
  if (::stat(path_.constData(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(path_.constData());
}

bool HandoffServer::Listen(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
    error_ = QStringLiteral("the socket path is empty or too long");
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Linux gives the socket file the mode of the socket's inode, so the file
  // is user-only from the moment it exists; the chmod below makes sure.
  ::fchmod(fd, 0600);
  ::unlink(path.constData());  // a socket file left behind by an earlier instance
  struct stat st {};
  bool bound = false;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    bound = true;
    if (::chmod(path.constData(), 0600) == 0 && ::stat(path.constData(), &st) == 0 && ::listen(fd, kBacklog) == 0) {
      listenFd_ = fd;
      path_ = path;
      dev_ = st.st_dev;
      ino_ = st.st_ino;
      acceptor_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
      connect(acceptor_, &QSocketNotifier::activated, this, &HandoffServer::AcceptPending);
      return true;
    }
  }
  error_ = QString::fromLocal8Bit(std::strerror(errno));
  if (bound) ::unlink(path.constData());
  ::close(fd);
  return false;
}

void HandoffServer::AcceptPending() {
  while (open_ < kMaxOpenConnections) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        // Out of descriptors or memory: the pending peer would wake us at once again.
        acceptor_->setEnabled(false);
        QTimer::singleShot(kAcceptRetryMs, acceptor_, [this] { acceptor_->setEnabled(open_ < kMaxOpenConnections); });
      }
      return;
    }
    if (!PeerIsSameUser(fd)) {
      ::close(fd);
      continue;
    }
    ++open_;
    auto* peer = new HandoffConnection(fd, this);
    connections_.append(peer);
    connect(&peer->readable(), &QSocketNotifier::activated, this, [this, peer] { ReadMessage(peer); });
    // A peer that does not complete its line in time is dropped; what it has
    // sent by then is read first, so a line that waited for us is never lost.
    connect(&peer->deadline(), &QTimer::timeout, this, [this, peer] {
      ReadMessage(peer);
      if (connections_.contains(peer)) Drop(peer);
    });
    ReadMessage(peer);
  }
  // Further peers wait in the backlog until a connection is done with.
  acceptor_->setEnabled(false);
}

void HandoffServer::ReadMessage(HandoffConnection* peer) {
  if (!connections_.contains(peer)) return;
  bool ended = false;  // the peer closed its side, or the connection failed
  while (peer->received.size() <= kMaxHandoffMessage) {
    char buffer[kMaxHandoffMessage + 1];
    const ssize_t n = ::recv(peer->fd(), buffer, sizeof buffer, 0);
    if (n > 0) {
      peer->received.append(buffer, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  const QByteArray& got = peer->received;
  if (got.contains('\n')) {
    // Anything besides the one line, also bytes after it, is not a hand-off.
    if (got == kHandoffMessage) {
      Handle(peer);
    } else {
      Drop(peer);
    }
  } else if (ended || got.size() >= kMaxHandoffMessage) {
    Drop(peer);
  }
}

int HandoffServer::Release(HandoffConnection* peer) {
  connections_.removeOne(peer);
  --open_;
  const int fd = peer->TakeFd();
  peer->deleteLater();
  if (listenFd_ >= 0 && !acceptor_->isEnabled()) {
    // Accepting again picks up the peers that waited in the backlog.
    acceptor_->setEnabled(true);
    QTimer::singleShot(0, this, &HandoffServer::AcceptPending);
  }
  return fd;
}

void HandoffServer::Drop(HandoffConnection* peer) { ::close(Release(peer)); }

void HandoffServer::Handle(HandoffConnection* peer) {
  waiting_.push_back(Release(peer));
  RunHandlers();
}

void HandoffServer::RunHandlers() {
  // A line that completes while a handler runs (a nested event loop) waits
  // for the next round: its hand-off file may be newer than what is loading.
  if (handling_) return;
  handling_ = true;
  struct Done {
    HandoffServer* server;
    ~Done() {
      server->handling_ = false;
      // A handler that threw leaves the next round to the event loop.
      if (!server->waiting_.empty()) QTimer::singleShot(0, server, &HandoffServer::RunHandlers);
    }
  } done{this};
  while (!waiting_.empty()) {
    // Complete lines already there, also of peers still in the backlog, join
    // this round: each sender wrote its hand-off file before its line, so
    // one run of the handlers serves them all.
    if (acceptor_->isEnabled()) AcceptPending();
    for (HandoffConnection* other : QList<HandoffConnection*>(connections_)) ReadMessage(other);
    // Also when a handler throws: the error goes on to the event loop's box,
    // and the senders still get their answer. A sender gone already costs no SIGPIPE.
    struct ReplyWhenDone {
      std::vector<int> fds;
      ~ReplyWhenDone() {
        for (const int fd : fds) {
          ::send(fd, kHandoffReply, sizeof kHandoffReply - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
          ::close(fd);
        }
      }
    } replies{std::exchange(waiting_, {})};
    emit handoffRequested();
    // The time the others waited for this round is not theirs to lose.
    for (HandoffConnection* other : connections_) other->deadline().start(kHandoffReadTimeoutMs);
  }
}

}  // namespace zefo
