/*
 * Runs the programs of an X session as child processes and looks at their windows from outside. A
 * display has to be chosen first, by UseDisplayOfTheRun or StartPrivateDisplay, because display_
 * goes into the environment that Env builds for the programs started after it. Xvfb, trayer and
 * zefo stay as members until the destructor ends them, while each xdotool or xprop call is a short
 * process of its own. Poll bridges the time between a program's start and its window.
 */
#include "player_x_session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace zefo::test {

XSession::~XSession() {
  // The X server goes last, so that zefo and trayer do not lose their display while ending. Each
  // gets 5 seconds to end by itself before it is killed.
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
  for (int n = 150; n < 250; ++n) {
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
        QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
      continue;
    // Xvfb writes its display number to -displayfd once it takes connections.
    // A test starting its own display at the same moment may take the number
    // first: this Xvfb then ends without writing it, and the next is tried.
    xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-displayfd"),
                                         QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                         QStringLiteral("%1x768x24").arg(width), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp")});
    // A failure to start at all does not depend on the display number, so no other is tried.
    if (!xvfb_.waitForStarted(10000)) return false;
    // Ends with a complete line, or when Xvfb exits or stays silent for kBoundMs.
    while (!xvfb_.canReadLine() && xvfb_.waitForReadyRead(kBoundMs)) {
    }
    if (xvfb_.canReadLine()) {
      display_ = QStringLiteral(":%1").arg(n);
      return true;
    }
    xvfb_.kill();
    // A QProcess cannot be started again while its old process is still running.
    xvfb_.waitForFinished(5000);
  }
  return false;
}

bool XSession::StartTray() {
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
    // Each of the two attempts gets half the bound, 15 seconds, so together they stay near
    // kBoundMs.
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
  zefo_.setProcessEnvironment(ZefoEnv());
  zefo_.setProcessChannelMode(QProcess::ForwardedChannels);
  zefo_.start(kZefo, args);
  // True means the process runs, not that its window is there yet.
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
