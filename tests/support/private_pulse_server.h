// SPDX-License-Identifier: GPL-3.0-or-later
// A PulseAudio server of a test's own, with one null sink, that the test can
// end (as a restart does, or as a crash does) and start again on the same
// socket, as a desktop restarts its sound server.

#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace zefo::test {

class PrivatePulseServer {
 public:
  // How the server goes: ended as a restart ends it (SIGTERM), or killed.
  enum class Ending { Terminated, Killed };

  // The server keeps its socket, pid file and state in `dir`; its sink is
  // `sink`, the default one.
  explicit PrivatePulseServer(const QString& dir, const QString& sink = QStringLiteral("gone"));
  ~PrivatePulseServer();
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

  // What a client names in PULSE_SERVER.
  QString Address() const { return QStringLiteral("unix:") + dir_ + QStringLiteral("/native"); }
  const QString& Sink() const { return sink_; }
  // Returns once the server takes connections.
  bool Start();
  // Returns once the server no longer answers.
  bool Stop(Ending ending = Ending::Terminated);
  // Whether a client gets an answer from it now.
  bool Answers() const;

 private:
  QProcessEnvironment Environment() const;

  QString dir_;
  QString sink_;
};

}  // namespace zefo::test
