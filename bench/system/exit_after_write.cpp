// SPDX-License-Identifier: GPL-3.0-or-later
// How long a program takes to end after the last file it writes at its exit:
// watches the folders under each DIR, sends SIGTERM to PID and reports, in
// ms from the signal, when the last file there was written (closed after
// writing, or renamed into place) and when the process was gone.
//
//   exit_after_write [--timeout SECONDS] PID DIR...
//
// Output: "last_write_ms=… exit_ms=… after_write_ms=…" (after_write_ms is
// exit_ms − last_write_ms; "none" when nothing was written). Exit code 0 when
// the process ended within the timeout, 2 otherwise, 1 on other errors.

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Watches `dir` and every folder below it.
void WatchTree(int inotify, const std::string& dir) {
  if (inotify_add_watch(inotify, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) return;
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string path = dir + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) WatchTree(inotify, path);
  }
  ::closedir(listing);
}

}  // namespace

int main(int argc, char** argv) {
  double timeoutSeconds = 10;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--timeout") == 0) {
    timeoutSeconds = std::atof(argv[i + 1]);
    i += 2;
  }
  if (i + 1 >= argc) {
    std::fputs("usage: exit_after_write [--timeout S] PID DIR...\n", stderr);
    return 1;
  }
  const pid_t pid = static_cast<pid_t>(std::atol(argv[i++]));
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (process < 0 || inotify < 0) {
    std::fprintf(stderr, "exit_after_write: cannot watch %d: %s\n", pid, std::strerror(errno));
    return 1;
  }
  for (; i < argc; ++i) WatchTree(inotify, argv[i]);

  const Clock::time_point start = Clock::now();
  if (::kill(pid, SIGTERM) != 0) {
    std::fprintf(stderr, "exit_after_write: cannot signal %d\n", pid);
    return 1;
  }
  double lastWrite = -1;
  double exited = -1;
  alignas(inotify_event) char buffer[8192];
  while (exited < 0 && MsSince(start) < timeoutSeconds * 1000) {
    pollfd watch[2] = {{process, POLLIN, 0}, {inotify, POLLIN, 0}};
    ::poll(watch, 2, 100);
    // Events are read before the exit is noted, so a write just before it counts.
    while (::read(inotify, buffer, sizeof buffer) > 0) lastWrite = MsSince(start);
    if ((watch[0].revents & POLLIN) != 0) exited = MsSince(start);
  }
  if (exited < 0) {
    std::puts("exit_ms=timeout");
    return 2;
  }
  if (lastWrite < 0) {
    std::printf("last_write_ms=none exit_ms=%.1f after_write_ms=none\n", exited);
  } else {
    std::printf("last_write_ms=%.1f exit_ms=%.1f after_write_ms=%.1f\n", lastWrite, exited, exited - lastWrite);
  }
  return 0;
}
