// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Running real zefo processes in tests: one user's folders, the child's
// environment, waiting without blocking the test's own event loop, and
// reading who holds the instance lock.

#include "app/handoff_server.h"
#include "handoff/instance_lock.h"
#include "handoff/instance_paths.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zefo::test {

// HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR of one user, fresh for a test.
struct UserFolders {
  QString home;
  QString config;
  QString runtime;     // XDG_RUNTIME_DIR
  QString messageLog;  // every box of the children, one line each

  static UserFolders Make(const QString& hint);
  // The folder zefo keeps its lock, socket and hand-off file in.
  QString ZefoRuntime() const { return runtime + QStringLiteral("/zefo"); }
  QString StoreFile() const { return config + QStringLiteral("/zefo/current_user.reg"); }
  // Made by the test itself when it plays the first instance.
  void MakeZefoRuntime() const;
  // Offscreen Qt, SDL's dummy driver, the message log.
  QProcessEnvironment Environment() const;
  QStringList Messages() const;
};

QString ZefoExecutable();
// Starts zefo with `args`, in `workingDir` when one is given.
std::unique_ptr<QProcess> StartZefo(const QProcessEnvironment& env, const QStringList& args = {},
                                    const QString& workingDir = {});
// How a zefo run to its end ended, and what it wrote.
struct Ended {
  int exitCode = -1;  // -1: crashed or still running
  QByteArray out;
  QByteArray err;
};
Ended RunToEnd(const QProcessEnvironment& env, const QStringList& args = {}, const QString& workingDir = {});
// The user's environment with no display of any kind for Qt to take.
QProcessEnvironment WithoutDisplay(const UserFolders& user);
// Runs the event loop until `process` has ended; false after `timeoutMs`.
bool WaitForEnd(QProcess& process, int timeoutMs = 30000);
// Runs the event loop until `condition` holds; false after `timeoutMs`.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
// Whether `process` has `path` open now (from /proc/<pid>/fd): a file it plays.
bool HoldsOpen(const QProcess& process, const QString& path);
// What `process` has written to standard error so far, left to be read.
QByteArray PeekStandardError(QProcess& process);
// The process holding a flock on `path` (from /proc/locks); 0 when nobody does.
qint64 FlockHolder(const QString& path);
// Waits until `process` holds the instance lock at `lock` and reacts to SIGTERM.
bool WaitForFirstInstance(QProcess& process, const QString& lock);
// Starts zefo without parameters and waits for it to become the first instance.
std::unique_ptr<QProcess> StartFirstInstance(const UserFolders& user);
// SIGTERM, then the exit code of a normal exit (-1 for a crash or a timeout).
int Terminate(QProcess& process);

// The test process plays the running instance: it holds the lock and listens,
// and its handler reads the hand-off file the moment the notification comes.
struct FakeFirstInstance {
  explicit FakeFirstInstance(const UserFolders& user);
  InstancePaths paths;
  InstanceLock lock;
  HandoffServer server;
  QList<QByteArray> seen;
};

}  // namespace zefo::test
