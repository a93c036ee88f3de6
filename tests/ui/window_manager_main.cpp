// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the tests that need a window manager drawing frames: a private
// Xvfb with openbox on it, the xcb platform, and then the tests. Listing the
// tests starts nothing.

#include "test_env.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Starts `args`; the child ends with this process, however this one ends.
// `closeInChild` is closed in the child (-1: none).
pid_t Spawn(std::vector<std::string> args, int closeInChild = -1) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  if (closeInChild >= 0) ::close(closeInChild);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Xvfb on the first free display number; it writes the number to the pipe
// once it takes connections.
pid_t StartXvfb(std::string& display) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                           "tcp"},
                          fds[0]);
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) return -1;
  display = ":" + number;
  return pid;
}

// Waits, with a bound, until `path` exists.
bool Appears(const std::string& path) {
  for (int tries = 0; tries < 200; ++tries) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  zefo::test::IsolateEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb < 0) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    return 2;
  }
  ::setenv("DISPLAY", display.c_str(), 1);
  // Openbox runs its start-up command once it manages the screen and answers
  // requests; its name on the root comes earlier.
  const std::string ready = zefo::test::TempRoot().toStdString() + "/openbox-ready";
  const pid_t wm = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready});
  if (wm < 0 || !Appears(ready)) {
    std::fprintf(stderr, "cannot start openbox on %s\n", display.c_str());
    Stop(wm);
    Stop(xvfb);
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  Stop(wm);
  Stop(xvfb);
  return result;
}
