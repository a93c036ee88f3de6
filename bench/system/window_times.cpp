// SPDX-License-Identifier: GPL-3.0-or-later
// When a program's windows appear on the X display: starts CMD and reports,
// in ms from its start, when the first top-level window was mapped, when
// that window was unmapped again, and when the next other window was mapped
// (for Zefo: the splash, its end, and the player window).
//
//   window_times [--timeout SECONDS] [--first-only] [--log FILE] CMD ARG...
//
// Output, one line each as they happen: "pid=…", "map_ms=…", "unmap_ms=…",
// "next_map_ms=…" ("timeout" for what did not happen in time). The program is
// left running, its output appended to FILE (default: none); --first-only
// stops listening after the first map. Exit code 0
// when the first map was seen, 2 on a timeout, 1 on other errors.
//
// Any top-level window mapped after the start counts, so nothing else on the
// display should map windows meanwhile (the benchmark's display has only a
// notification area, which is already shown).

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  double timeoutSeconds = 20;
  bool firstOnly = false;
  const char* log = "/dev/null";
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeoutSeconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      log = argv[++i];
    } else if (std::strcmp(argv[i], "--first-only") == 0) {
      firstOnly = true;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fputs("usage: window_times [--timeout S] [--first-only] [--log FILE] CMD ARG...\n", stderr);
    return 1;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fputs("window_times: no X display\n", stderr);
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  // Listening before the start: the round trip makes sure of it.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

  // The program outlives this one: it must not hold this one's output open.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[i], &files, nullptr, argv + i, environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    std::fprintf(stderr, "window_times: cannot start %s\n", argv[i]);
    return 1;
  }
  std::printf("pid=%d\n", pid);
  std::fflush(stdout);

  xcb_window_t first = XCB_WINDOW_NONE;
  bool unmapped = false;
  bool nextMapped = false;
  const int fd = xcb_get_file_descriptor(c);
  while (!nextMapped && MsSince(start) < timeoutSeconds * 1000) {
    pollfd watch{fd, POLLIN, 0};
    ::poll(&watch, 1, 50);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const std::uint8_t type = event->response_type & 0x7f;
      if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->event == root && first == XCB_WINDOW_NONE) {
          first = map->window;
          std::printf("map_ms=%.1f\n", MsSince(start));
        } else if (map->event == root && map->window != first && unmapped && !nextMapped) {
          nextMapped = true;
          std::printf("next_map_ms=%.1f\n", MsSince(start));
        }
      } else if (type == XCB_UNMAP_NOTIFY) {
        const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        if (unmap->window == first && !unmapped) {
          unmapped = true;
          std::printf("unmap_ms=%.1f\n", MsSince(start));
        }
      }
      std::free(event);
      std::fflush(stdout);
    }
    if (xcb_connection_has_error(c) != 0) break;
    if (firstOnly && first != XCB_WINDOW_NONE) break;
  }
  if (first == XCB_WINDOW_NONE) {
    std::puts("map_ms=timeout");
    return 2;
  }
  if (!firstOnly && !unmapped) std::puts("unmap_ms=timeout");
  if (!firstOnly && !nextMapped) std::puts("next_map_ms=timeout");
  xcb_disconnect(c);
  return 0;
}
