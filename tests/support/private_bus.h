// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A D-Bus session bus of a test's own: a dbus-daemon started for it and
// ended with it, so parallel tests never meet on one bus and none touches
// the session of the user running them.

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zefo::test {

class PrivateBus {
 public:
  PrivateBus() = default;
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Starts dbus-daemon --session; false when there is none.
  bool Start();
  const QString& Address() const { return address_; }
  // A connection of this process to the bus.
  QDBusConnection Connection() const;
  // `env` with DBUS_SESSION_BUS_ADDRESS naming this bus.
  QProcessEnvironment With(QProcessEnvironment env) const;

  struct Result {
    int exitCode = -1;
    QString out;
    QString err;
  };
  // Runs `program` (dbus-send, playerctl) on this bus and returns what it
  // printed, spinning the event loop meanwhile so that services of this
  // process can answer it.
  Result Run(const QString& program, const QStringList& args, int timeoutMs = 20000) const;

 private:
  QProcess daemon_;
  QString address_;
  QString connectionName_;
};

}  // namespace zefo::test
