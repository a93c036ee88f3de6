// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-off transport in one process: HandoffServer on the test's event
// loop, the sending side on another thread or as a raw socket.

#include "handoff/handoff_client.h"
#include "handoff/handoff_protocol.h"
#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <memory>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zefo::test {
namespace {

QString SocketPath() {
  const QString dir = NewTempDir("run");
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  return InstancePaths::In(dir).socket;
}

sockaddr_un AddressOf(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return address;
}

// The sockets this process has open; a connection the server accepted adds one.
int OpenSockets() {
  const QDir fds(QStringLiteral("/proc/self/fd"));
  int count = 0;
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[64] = {};
    if (::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1) > 0 &&
        std::strncmp(target, "socket:", 7) == 0)
      ++count;
  }
  return count;
}

// A sender that writes raw bytes and then reads until the server closes.
class RawPeer {
 public:
  explicit RawPeer(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_un address = AddressOf(path);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawPeer() { ::close(fd_); }
  bool connected() const { return connected_; }
  void Send(const QByteArray& bytes) { ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL); }
  void EndWriting() { ::shutdown(fd_, SHUT_WR); }
  // What the server sent before it closed the connection; the event loop runs meanwhile.
  QByteArray ReadUntilClosed() {
    QByteArray got;
    bool closed = false;
    WaitUntil([&] {
      pollfd p{fd_, POLLIN, 0};
      while (::poll(&p, 1, 0) > 0) {
        char buffer[256];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return closed = true;
        got.append(buffer, n);
      }
      return false;
    });
    EXPECT_TRUE(closed) << "the server keeps the connection open";
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// NotifyRunningInstance on another thread while this one runs the event loop.
NotifyResult NotifyWhileServing(const QString& path, int timeoutMs = kHandoffReplyTimeoutMs) {
  std::atomic<bool> done = false;
  NotifyResult result = NotifyResult::NoReceiver;
  std::thread sender([&] {
    result = NotifyRunningInstance(QFile::encodeName(path), timeoutMs);
    done = true;
  });
  WaitUntil([&] { return done.load(); });
  sender.join();
  return result;
}

TEST(HandoffServer, SocketIsTheUsersAlone) {
  const QString path = SocketPath();
  HandoffServer server(path);
  ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
}

TEST(HandoffServer, RepliesOnlyAfterTheHandlerHasRun) {
  const QString path = SocketPath();
  HandoffServer server(path);
  std::atomic<int> handled = 0;
  QObject::connect(&server, &HandoffServer::handoffRequested, [&] {
    QThread::msleep(200);  // a reply sent before the handler would overtake this
    ++handled;
  });
  std::atomic<int> handledWhenReplied = -1;
  std::atomic<bool> done = false;
  std::thread sender([&] {
    const NotifyResult result = NotifyRunningInstance(QFile::encodeName(path), 10000);
    handledWhenReplied = result == NotifyResult::Replied ? handled.load() : -2;
    done = true;
  });
  WaitUntil([&] { return done.load(); });
  sender.join();
  EXPECT_EQ(handledWhenReplied, 1);
  EXPECT_EQ(handled, 1);
}

// A peer whose line arrives while another hand-off is being handled, for
// longer than a peer has to complete its line, is served, not dropped; and
// lines that are complete when a round starts share that round.
TEST(HandoffServer, ALineThatWaitedForABusyHandlerIsStillAnswered) {
  const QString path = SocketPath();
  HandoffServer server(path);
  int rounds = 0;
  RawPeer early(path);  // connected first, its line comes only later
  RawPeer busy(path);
  RawPeer other(path);
  ASSERT_TRUE(early.connected() && busy.connected() && other.connected());
  const int beforeAccepting = OpenSockets();
  QObject::connect(&server, &HandoffServer::handoffRequested, [&] {
    if (++rounds > 1) return;
    early.Send(kHandoffMessage);
    other.Send(kHandoffMessage);
    QThread::msleep(kHandoffReadTimeoutMs + 500);
  });
  ASSERT_TRUE(WaitUntil([&] { return OpenSockets() == beforeAccepting + 3; })) << "the three were not accepted";
  busy.Send(kHandoffMessage);
  EXPECT_EQ(busy.ReadUntilClosed(), kHandoffReply);
  EXPECT_EQ(early.ReadUntilClosed(), kHandoffReply);
  EXPECT_EQ(other.ReadUntilClosed(), kHandoffReply);
  EXPECT_EQ(rounds, 2) << "the two lines that waited share one round";
}

TEST(HandoffServer, DropsBadMessagesAndKeepsWorking) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool endWriting;  // the sender closes its side after the bytes
  };
  const Case cases[] = {
      {"garbled", "HELLO WORLD\n", false},
      {"half-written, sender gone", "ZEFOPLFCHAN", true},
      {"half-written, sender waits", "ZEFOPLFCHAN", false},
      {"no line end", "ZEFOPLFCHANGED7099", true},
      {"oversized", QByteArray(4 * kMaxHandoffMessage, 'Z'), false},
      {"oversized line", QByteArray(kMaxHandoffMessage * 2, 'Z') + "\n", false},
      {"trailing bytes", QByteArray(kHandoffMessage) + "ZEFOPLFCHANGED7099\n", false},
      {"binary", QByteArray("\0\xff\n", 3), false},
  };
  const QString path = SocketPath();
  HandoffServer server(path);
  int handled = 0;
  QObject::connect(&server, &HandoffServer::handoffRequested, [&] { ++handled; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(path);
    ASSERT_TRUE(peer.connected());
    peer.Send(c.bytes);
    if (c.endWriting) peer.EndWriting();
    EXPECT_EQ(peer.ReadUntilClosed(), "");
    EXPECT_EQ(handled, 0);
  }
  EXPECT_EQ(NotifyWhileServing(path), NotifyResult::Replied);
  EXPECT_EQ(handled, 1);
}

TEST(HandoffServer, SurvivesASenderThatLeavesBeforeTheReply) {
  const QString path = SocketPath();
  HandoffServer server(path);
  int handled = 0;
  QObject::connect(&server, &HandoffServer::handoffRequested, [&] { ++handled; });
  {
    RawPeer peer(path);
    ASSERT_TRUE(peer.connected());
    peer.Send(kHandoffMessage);
  }
  // Writing the reply to the closed connection must not raise SIGPIPE.
  EXPECT_TRUE(WaitUntil([&] { return handled == 1; }));
  EXPECT_EQ(NotifyWhileServing(path), NotifyResult::Replied);
  EXPECT_EQ(handled, 2);
}

TEST(HandoffServer, TakesOverASocketFileLeftBehind) {
  const QString path = SocketPath();
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  EXPECT_EQ(NotifyRunningInstance(QFile::encodeName(path), 1000), NotifyResult::NoReceiver);
  HandoffServer server(path);
  EXPECT_TRUE(server.isListening()) << server.errorString().toStdString();
  EXPECT_EQ(NotifyWhileServing(path), NotifyResult::Replied);
}

TEST(HandoffServer, RemovesItsSocketFileOnlyWhileItIsItsOwn) {
  const QString path = SocketPath();
  { HandoffServer server(path); }
  EXPECT_FALSE(QFile::exists(path));
  // A later server has bound its own file at the path: an earlier one leaves it.
  auto first = std::make_unique<HandoffServer>(path);
  HandoffServer second(path);
  first.reset();
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(NotifyWhileServing(path), NotifyResult::Replied);
}

TEST(HandoffClient, SendsNothingWithoutASocket) {
  EXPECT_EQ(NotifyRunningInstance(QFile::encodeName(SocketPath()), 1000), NotifyResult::NoReceiver);
  EXPECT_EQ(NotifyRunningInstance("", 1000), NotifyResult::NoReceiver);
  EXPECT_EQ(NotifyRunningInstance("/" + QByteArray(200, 'x'), 1000), NotifyResult::NoReceiver);
}

// Another user on the same machine: only root can play both sides.
class OtherUser : public ::testing::Test {
 protected:
  static constexpr uid_t kNobody = 65534;
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    char dir[] = "/tmp/zefo-other-user-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    ::chmod(dir, 0777);
  }
  void TearDown() override {
    if (!dir_.isEmpty()) QDir(dir_).removeRecursively();
  }
  // Runs `body` in a child process as nobody; the child's exit code.
  template <typename Body>
  int AsNobody(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
      ::_exit(body());
    }
    int status = 0;
    WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  QString dir_;
};

TEST_F(OtherUser, IsNotHeardByTheServer) {
  const QString path = dir_ + "/handoff.socket";
  HandoffServer server(path);
  ASSERT_TRUE(server.isListening());
  ::chmod(QFile::encodeName(path).constData(), 0777);  // even with the file opened up
  int handled = 0;
  QObject::connect(&server, &HandoffServer::handoffRequested, [&] { ++handled; });
  const sockaddr_un address = AddressOf(path);
  // 0: dropped without a reply; 1: answered; 2: could not connect.
  const int outcome = AsNobody([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 2;
    ::send(fd, kHandoffMessage, sizeof kHandoffMessage - 1, MSG_NOSIGNAL);
    char reply[8];
    return ::recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(handled, 0);
}

TEST_F(OtherUser, GetsNoNotification) {
  const QString path = dir_ + "/handoff.socket";
  const sockaddr_un address = AddressOf(path);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) ::_exit(101);
    ::chmod(address.sun_path, 0777);
    ::write(ready[1], "r", 1);
    // Whatever arrives is reported back through the exit code.
    const int peer = ::accept(fd, nullptr, nullptr);
    char buffer[64];
    ::_exit(::recv(peer, buffer, sizeof buffer, 0) > 0 ? 1 : 0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(NotifyRunningInstance(QFile::encodeName(path), 3000), NotifyResult::ForeignReceiver);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "nothing was sent to another user's socket";
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace zefo::test
