// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_x_session.h"

#include "settings/keys.h"
#include "settings/registry.h"
#include "x11/x11_connection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace zefo::test {

bool StoreShownWindow() {
  if (!MakeRegKey(RegKey)) return false;
  const char* values[][2] = {{"L", "100"}, {"T", "100"}, {"H", "238"}, {"W", "320"}, {"SW", "1"}, {"PL", "1"}};
  for (const auto& v : values) WriteRegStr(RegKey, QString::fromLatin1(v[0]), QString::fromLatin1(v[1]));
  return true;
}
namespace {

// The child is killed when the test process ends, however it ends (a crash,
// ctest's timeout): nothing of a test outlives it on the machine.
void EndsWithTheTest(QProcess& process) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
  });
}

}  // namespace

XSession::~XSession() {
  if (x_ != nullptr) xcb_disconnect(x_);
  for (QProcess* p : {&zefo_, &trayer_, &xvfb_}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(5000)) p->kill();
    p->waitForFinished(5000);
  }
}

bool XSession::UseDisplayOfTheRun() {
  // Only the name is taken; whether a server answers there is not tried.
  display_ = qEnvironmentVariable("DISPLAY");
  return !display_.isEmpty();
}

bool XSession::StartPrivateDisplay(int width) {
  // With -displayfd and no number Xvfb takes the first display whose socket
  // it can bind, and writes that number to standard output once it takes
  // connections. Without -noreset it would start over each time its last
  // client leaves (zefo's first look at the display, any xdotool), and turn
  // away whoever connects meanwhile.
  EndsWithTheTest(xvfb_);
  xvfb_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  xvfb_.start(QStringLiteral("Xvfb"),
              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
               QStringLiteral("0"), QStringLiteral("%1x768x24").arg(width), QStringLiteral("-nolisten"),
               QStringLiteral("tcp")});
  if (!xvfb_.waitForStarted(10000)) return false;
  while (!xvfb_.canReadLine() && xvfb_.waitForReadyRead(kBoundMs)) {
  }
  bool isNumber = false;
  const int number = QString::fromLatin1(xvfb_.readLine()).trimmed().toInt(&isNumber);
  if (!isNumber) {
    qWarning("Xvfb gave no display number");
    return false;
  }
  display_ = QStringLiteral(":%1").arg(number);
  return true;
}

bool XSession::StartTray() {
  EndsWithTheTest(trayer_);
  trayer_.setProcessEnvironment(Env());
  // What trayer says goes to the test's log; a trayer that did not come up
  // on a loaded machine is started once more.
  trayer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  for (int attempt = 0; attempt < 2; ++attempt) {
    trayer_.start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                   QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                   QStringLiteral("200"), QStringLiteral("--height"), QStringLiteral("32"),
                   QStringLiteral("--SetDockType"), QStringLiteral("true")});
    if (!trayer_.waitForStarted(10000)) return false;
    if (Poll([this] { return !Xdotool({"search", "--onlyvisible", "--class", "trayer"}).isEmpty(); }, kBoundMs / 2))
      return true;
    if (trayer_.state() == QProcess::NotRunning)
      qWarning("trayer ended with status %d before its window showed", trayer_.exitCode());
    else
      qWarning("trayer's window did not show within %d ms", kBoundMs / 2);
    trayer_.kill();
    trayer_.waitForFinished(5000);
  }
  return false;
}

namespace {
const QString kZefo = QStringLiteral(ZEFO_BINARY_DIR "/src/app/zefo");
}

bool XSession::StartZefo(const QStringList& args) {
  EndsWithTheTest(zefo_);
  zefo_.setProcessEnvironment(ZefoEnv());
  zefo_.setProcessChannelMode(QProcess::ForwardedChannels);
  zefo_.start(kZefo, args);
  return zefo_.waitForStarted(10000);
}

int XSession::RunZefoAgain(const QStringList& args) {
  QProcess again;
  again.setProcessEnvironment(ZefoEnv());
  again.setProcessChannelMode(QProcess::ForwardedChannels);
  again.start(kZefo, args);
  // -1 stands for a run that did not end in time or crashed, apart from zefo's own exit codes.
  if (!again.waitForFinished(kBoundMs)) return -1;
  return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
}

QStringList XSession::Xdotool(const QStringList& args) {
  QProcess tool;
  tool.setProcessEnvironment(Env());
  tool.start(QStringLiteral("xdotool"), args);
  // xdotool's search also fails when no window matches, so an empty list may mean either.
  if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
  return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList XSession::Visible(const QString& title) {
  // --name takes a regular expression: the title is escaped and anchored, so that "Zefo" does not
  // also find "Zefo 2".
  return Xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
}

QString XSession::Property(const QString& window, const QString& name) {
  QProcess xprop;
  xprop.setProcessEnvironment(Env());
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
  xprop.waitForFinished(10000);
  return QString::fromUtf8(xprop.readAllStandardOutput());
}

bool XSession::PressF12Until(const QString& window) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "F12"});
    // zefo must still be running on entry, as waitForFinished gives false for a process that has
    // already ended. Each attempt waits 10 seconds.
    if (zefo_.waitForFinished(kBoundMs / 3)) return true;
  }
  return false;
}

bool XSession::ZefoCaughtUp() {
  if (zefo_.state() != QProcess::Running || !Connect()) return false;
  // Qt answers a ping on any of its windows as it reads it from the server,
  // while the input it read in the same go is delivered just after: only the
  // answer to a second ping, sent once the first came back, is read after
  // that input has been handled.
  const std::vector<xcb_window_t> windows = ZefoWindows();
  return !windows.empty() && Ping(windows) && Ping(windows);
}

bool XSession::Connect() {
  if (x_ != nullptr) return xcb_connection_has_error(x_) == 0;
  x_ = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
  if (xcb_connection_has_error(x_)) return false;
  // Qt sends its answer to a ping to the root window, to those who listen
  // for the root's own changes.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(x_, RootWindow(x_), XCB_CW_EVENT_MASK, &mask);
  return true;
}

std::vector<xcb_window_t> XSession::ZefoWindows() {
  // Read here, not with xdotool's search, which ends with an X error when a
  // window goes while it looks (the picture a drag shows under the pointer).
  const auto pid = static_cast<std::uint32_t>(zefo_.processId());
  const xcb_atom_t pidAtom = Atom(x_, "_NET_WM_PID");
  std::vector<xcb_window_t> found;
  // The whole tree: the tray icon sits inside the tray's window.
  std::vector<xcb_window_t> unread{RootWindow(x_)};
  while (!unread.empty()) {
    const xcb_window_t parent = unread.back();
    unread.pop_back();
    const Freed<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x_, xcb_query_tree(x_, parent), nullptr));
    if (!tree) continue;  // gone meanwhile
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i) {
      unread.push_back(children[i]);
      const Freed<xcb_get_property_reply_t> owner(xcb_get_property_reply(
          x_, xcb_get_property(x_, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
      if (owner && xcb_get_property_value_length(owner.reply) == 4 &&
          *static_cast<const std::uint32_t*>(xcb_get_property_value(owner.reply)) == pid)
        found.push_back(children[i]);
    }
  }
  return found;
}

bool XSession::Ping(const std::vector<xcb_window_t>& windows) {
  const xcb_atom_t protocols = Atom(x_, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(x_, "_NET_WM_PING");
  const std::uint32_t token = ++pings_;
  for (const xcb_window_t window : windows) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = window;
    // Unused by the protocol and sent back as it came: which ping this is.
    message.data.data32[3] = token;
    xcb_send_event(x_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  }
  xcb_flush(x_);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kBoundMs) {
    // Errors for windows that went meanwhile come here too, and are passed over.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
      bool answer = false;
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        answer = message->type == protocols && message->data.data32[0] == ping && message->data.data32[3] == token;
      }
      std::free(event);
      if (answer) return true;
    }
    if (xcb_connection_has_error(x_)) return false;
    pollfd ready{xcb_get_file_descriptor(x_), POLLIN, 0};
    ::poll(&ready, 1, 100);
  }
  return false;
}

bool XSession::Poll(const std::function<bool()>& condition, int boundMs) {
  QElapsedTimer clock;
  clock.start();
  // The bound is checked only between calls, so a slow condition can overrun it, and a bound of 0
  // never calls it.
  while (clock.elapsed() < boundMs) {
    if (condition()) return true;
    QThread::msleep(200);
  }
  return false;
}

QProcessEnvironment XSession::Env() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  return env;
}

QProcessEnvironment XSession::ZefoEnv() const {
  QProcessEnvironment env = Env();
  // xcb gives zefo real X windows even where the test run itself is set to another platform.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  return env;
}

}  // namespace zefo::test
