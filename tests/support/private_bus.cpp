// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_bus.h"

#include <QEventLoop>
#include <QTimer>

namespace zefo::test {

// Runs a dbus-daemon as a child process and keeps one named connection of this process to it.
// Start must succeed before the other methods are of use, as it fills in the address and the
// connection name they rely on. Teardown drops the connection first, then asks the daemon to end
// and kills it after 5 s.
PrivateBus::~PrivateBus() {
  if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(5000);
  }
}

bool PrivateBus::Start() {
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                 QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted(10000)) return false;
  // The address can arrive in pieces, so output is gathered up to the line end; each wait may last
  // 10 s.
  QByteArray line;
  while (!line.contains('\n') && daemon_.waitForReadyRead(10000)) line += daemon_.readAllStandardOutput();
  address_ = QString::fromUtf8(line).trimmed();
  if (address_.isEmpty()) return false;
  // Qt finds connections by name, so each bus in this process needs its own.
  static int counter = 0;
  connectionName_ = QStringLiteral("zefo-test-bus-%1").arg(++counter);
  return QDBusConnection::connectToBus(address_, connectionName_).isConnected();
}

QDBusConnection PrivateBus::Connection() const { return QDBusConnection(connectionName_); }

QProcessEnvironment PrivateBus::With(QProcessEnvironment env) const {
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
  return env;
}

PrivateBus::Result PrivateBus::Run(const QString& program, const QStringList& args, int timeoutMs) const {
  QProcess process;
  process.setProcessEnvironment(With(QProcessEnvironment::systemEnvironment()));
  QEventLoop loop;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  process.start(program, args);
  bound.start(timeoutMs);
  // A start that has failed by now would never end the loop, as its signal has already been sent.
  if (process.state() != QProcess::NotRunning) loop.exec();
  Result result;
  // Still running means the time ran out: the caller gets exit code -1 and no output.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
    return result;
  }
  // A crashed program also gives -1, but with what it printed.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace zefo::test
