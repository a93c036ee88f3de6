// SPDX-License-Identifier: GPL-3.0-or-later
// The program's end, asked for by a command, kept for the main loop.

#include "app/exit_request.h"

#include <QCoreApplication>

#include <atomic>

namespace zefo {
namespace {

std::atomic<bool> g_exitRequested{false};

}  // namespace

void ExitProgram() {
  g_exitRequested = true;
  // Not quit(): that first asks the windows to close, which only hide, and
  // does nothing once the main loop is over, so a box shown by the exit
  // steps would hold the process.
  QCoreApplication::exit(0);
}

bool ExitRequested() { return g_exitRequested; }

}  // namespace zefo
