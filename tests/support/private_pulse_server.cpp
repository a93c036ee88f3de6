// SPDX-License-Identifier: GPL-3.0-or-later
// The test's own PulseAudio server: pulseaudio started as a daemon on a
// socket in the test's folder, ended through its pid file.

#include "private_pulse_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace zefo::test {
namespace {

constexpr int kAnswerMs = 20000;

bool WaitUntilGone(pid_t pid) {
  QElapsedTimer clock;
  clock.start();
  while (::kill(pid, 0) == 0 || errno != ESRCH) {
    if (clock.elapsed() > kAnswerMs) return false;
    QThread::msleep(10);
  }
  return true;
}

}  // namespace

PrivatePulseServer::PrivatePulseServer(const QString& dir, const QString& sink) : dir_(dir), sink_(sink) {
  QDir().mkpath(dir_ + QStringLiteral("/state"));
}

PrivatePulseServer::~PrivatePulseServer() {
  if (Answers()) Stop();
}

QProcessEnvironment PrivatePulseServer::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_);
  environment.insert(QStringLiteral("PULSE_STATE_PATH"), dir_ + QStringLiteral("/state"));
  environment.remove(QStringLiteral("PULSE_SERVER"));
  environment.remove(QStringLiteral("PULSE_SINK"));
  return environment;
}

bool PrivatePulseServer::Start() {
  QProcess daemon;
  daemon.setProcessEnvironment(Environment());
  // -D returns once the daemon has loaded its modules: the socket answers.
  daemon.start(QStringLiteral("pulseaudio"),
               {QStringLiteral("-D"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                QStringLiteral("-n"), QStringLiteral("--system=false"),
                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=") +
                    dir_ + QStringLiteral("/native"),
                QStringLiteral("--load=module-null-sink sink_name=") + sink_});
  return daemon.waitForFinished(kAnswerMs) && daemon.exitCode() == 0 && Answers();
}

bool PrivatePulseServer::Stop(Ending ending) {
  if (ending == Ending::Terminated) {
    QProcess kill;
    kill.setProcessEnvironment(Environment());
    kill.start(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    kill.waitForFinished(kAnswerMs);
  } else {
    QFile pidFile(dir_ + QStringLiteral("/pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) return false;
    const auto pid = static_cast<pid_t>(pidFile.readAll().trimmed().toLong());
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0) return false;
    // A new daemon refuses to start while the pid file names a process,
    // also one that is dead but not yet reaped.
    if (!WaitUntilGone(pid)) return false;
  }
  QElapsedTimer clock;
  clock.start();
  while (Answers()) {
    if (clock.elapsed() > kAnswerMs) return false;
    QThread::msleep(10);
  }
  return true;
}

bool PrivatePulseServer::Answers() const {
  QProcess info;
  info.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + Address(), QStringLiteral("info")});
  return info.waitForFinished(kAnswerMs) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

}  // namespace zefo::test
