// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes SIGTERM and SIGINT end the event loop the ordinary way, so that the
// exit steps run. The handler only writes a byte into a pipe, which the event
// loop reads through a socket notifier; a signal that comes while the start
// is still under way is kept until the loop runs.

#include <QObject>

class QSocketNotifier;

namespace zefo {

class QuitOnSignals : public QObject {
  Q_OBJECT

 public:
  // Catches the signals from here on. Only one object at a time; the signals
  // get their old handlers back when it goes.
  QuitOnSignals();
  ~QuitOnSignals() override;

  // Connects the signals to ExitProgram (exit_request.h); needs the
  // application object.
  void QuitTheEventLoop();

  // Whether SIGTERM or SIGINT has come: the program is ending for the
  // session or the terminal, and nobody is there to close a box.
  static bool Caught();

 private:
  void Drain();

  bool installed_ = false;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zefo
