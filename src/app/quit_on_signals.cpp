// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/quit_on_signals.h"

#include "app/exit_request.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zefo {
namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught = 0;
struct sigaction g_oldTerm {};
struct sigaction g_oldInt {};

// Runs in signal context, so it only sets a flag and calls write, which is async-signal-safe.
// errno is put back for the code it interrupted. The pipe does not block: when it is full the byte
// is lost, but those already in it still wake the notifier.
void OnSignal(int) {
  const int saved = errno;
  g_caught = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    qWarning("zefo: no pipe for SIGTERM and SIGINT");
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &g_oldTerm);
  ::sigaction(SIGINT, &action, &g_oldInt);
  installed_ = true;
}

// The old handlers return before the pipe closes, so OnSignal cannot write to a closed descriptor.
QuitOnSignals::~QuitOnSignals() {
  if (!installed_) return;
  ::sigaction(SIGTERM, &g_oldTerm, nullptr);
  ::sigaction(SIGINT, &g_oldInt, nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void QuitOnSignals::QuitTheEventLoop() {
  // A signal caught before this call has left its byte in the pipe, so the notifier fires once the
  // loop runs.
  if (!installed_ || notifier_ != nullptr) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignals::Drain);
}

void QuitOnSignals::Drain() {
  char buffer[64];
  while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
  ExitProgram();
}

bool QuitOnSignals::Caught() { return g_caught != 0; }

}  // namespace zefo
