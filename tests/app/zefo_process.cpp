// SPDX-License-Identifier: GPL-3.0-or-later
#include "zefo_process.h"

#include "handoff/instance_paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zefo::test {

// Launches zefo as a child process inside a throwaway set of user folders and observes it from
// outside through its exit status, its output and /proc. Make creates the folders, Environment
// points a child at them, and StartZefo runs the executable with that environment. The waiting
// helpers spin the test's event loop, so QProcess state and a server living in the test itself
// keep advancing meanwhile. StartFirstInstance returns once the child owns the lock and catches
// SIGTERM, which is what Terminate relies on to get a normal exit.
UserFolders UserFolders::Make(const QString& hint) {
  const QString root = NewTempDir(hint);
  UserFolders user{root + "/home", root + "/config", root + "/run", root + "/messages.log"};
  for (const QString& dir : {user.home, user.config, user.runtime}) {
    // The mode is set separately because mkpath leaves it to the umask, while XDG_RUNTIME_DIR has
    // to be accessible to its owner alone.
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
  }
  return user;
}

void UserFolders::MakeZefoRuntime() const {
  QDir().mkpath(ZefoRuntime());
  ::chmod(QFile::encodeName(ZefoRuntime()).constData(), 0700);
}

QProcessEnvironment UserFolders::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", config);
  env.insert("XDG_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("SDL_AUDIODRIVER", "dummy");
  env.insert("ZEFO_MESSAGE_LOG", messageLog);
  return env;
}

QStringList UserFolders::Messages() const {
  const QString text = QString::fromUtf8(ReadFile(messageLog));
  return text.split(u'\n', Qt::SkipEmptyParts);
}

QString ZefoExecutable() { return QStringLiteral(ZEFO_EXECUTABLE); }

std::unique_ptr<QProcess> StartZefo(const QProcessEnvironment& env, const QStringList& args,
                                    const QString& workingDir) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(env);
  if (!workingDir.isEmpty()) process->setWorkingDirectory(workingDir);
  process->start(ZefoExecutable(), args);
  process->waitForStarted(30000);
  return process;
}

Ended RunToEnd(const QProcessEnvironment& env, const QStringList& args, const QString& workingDir) {
  const auto process = StartZefo(env, args, workingDir);
  EXPECT_TRUE(WaitForEnd(*process));
  // After a timeout the state is still Running, so the result is -1, and destroying the QProcess
  // on return kills the child.
  const bool normal = process->state() == QProcess::NotRunning && process->exitStatus() == QProcess::NormalExit;
  return {normal ? process->exitCode() : -1, process->readAllStandardOutput(), process->readAllStandardError()};
}

QProcessEnvironment WithoutDisplay(const UserFolders& user) {
  QProcessEnvironment env = user.Environment();
  // QT_QPA_PLATFORM has to go too: Environment() sets it to offscreen, which needs no display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}) env.remove(name);
  return env;
}

bool WaitForEnd(QProcess& process, int timeoutMs) {
  // A process that has already ended emits no further finished signal, so the loop below would run
  // for the whole timeout.
  if (process.state() == QProcess::NotRunning) return true;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  loop.exec();
  return process.state() == QProcess::NotRunning;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    // The condition is tested before the clock, so it is evaluated at least once even with a
    // timeout of 0.
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

bool HoldsOpen(const QProcess& process, const QString& path) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
  // The links in /proc name resolved paths, so symlinks in `path` must be resolved before
  // comparing.
  const QString wanted = QFileInfo(path).canonicalFilePath();
  for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget() == wanted) return true;
  return false;
}

QByteArray PeekStandardError(QProcess& process) {
  const QProcess::ProcessChannel channel = process.readChannel();
  // bytesAvailable and peek act on the current read channel, so the switch comes first; the
  // caller's channel is restored afterwards.
  process.setReadChannel(QProcess::StandardError);
  const QByteArray seen = process.peek(process.bytesAvailable());
  process.setReadChannel(channel);
  return seen;
}

qint64 FlockHolder(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return 0;
  // "1: FLOCK  ADVISORY  WRITE 16601 fe:00:10953602 0 EOF"
  for (const QByteArray& line : locks.readAll().split('\n')) {
    // simplified() collapses the double spaces, which would otherwise yield empty fields. In the
    // line above, field 4 is the pid 16601 and field 5 the file's identity.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields[1] != "FLOCK") continue;
    const QList<QByteArray> id = fields[5].split(':');
    if (id.size() != 3) continue;
    // Device numbers are hexadecimal and the inode decimal: fe:00:10953602 means major 254, minor
    // 0, inode 10953602.
    if (id[0].toUInt(nullptr, 16) == major(st.st_dev) && id[1].toUInt(nullptr, 16) == minor(st.st_dev) &&
        id[2].toULongLong() == st.st_ino)
      return fields[4].toLongLong();
  }
  return 0;
}

bool CatchesSigterm(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The mask is hexadecimal with signal n at bit n - 1, so SIGTERM (15) is bit 14, 0x4000.
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

bool WaitForFirstInstance(QProcess& process, const QString& lock) {
  // Read once up front, because processId() becomes 0 when the process ends, and 0 is also
  // FlockHolder's answer for no holder.
  const qint64 pid = process.processId();
  return WaitUntil([&] {
    return (FlockHolder(lock) == pid && CatchesSigterm(pid)) || process.state() == QProcess::NotRunning;
  }) && process.state() == QProcess::Running;
}

std::unique_ptr<QProcess> StartFirstInstance(const UserFolders& user) {
  auto process = StartZefo(user.Environment());
  EXPECT_TRUE(WaitForFirstInstance(*process, InstancePaths::In(user.ZefoRuntime()).lock));
  return process;
}

int Terminate(QProcess& process) {
  // Besides giving the result, this keeps kill() from getting pid 0, which would signal the test's
  // own process group.
  if (process.state() == QProcess::NotRunning) return -1;
  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  if (!WaitForEnd(process) || process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

// The comma expression creates the folder before any path in it is used.
FakeFirstInstance::FakeFirstInstance(const UserFolders& user)
    : paths((user.MakeZefoRuntime(), InstancePaths::In(user.ZefoRuntime()))), server(paths.socket) {
  lock.Acquire(paths.lock);
  QObject::connect(&server, &HandoffServer::handoffRequested, [this] { seen.append(ReadFile(paths.handoff)); });
}

}  // namespace zefo::test
