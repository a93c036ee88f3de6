// SPDX-License-Identifier: GPL-3.0-or-later
// Listens to a PulseAudio monitor source and tells when sound begins.
//
//   sound_onset [options] wait          until the source carries sound
//   sound_onset [options] silence       until it has been silent for 200 ms
//   sound_onset [options] run CMD ARG…  starts CMD, then reports when CMD
//                                       ended and when sound began, both in
//                                       ms from the start of CMD
//   sound_onset [options] quiet CMD ARG… once the source carries sound,
//                                       starts CMD and reports when the sound
//                                       stopped (for 10 ms at least) and when
//                                       CMD ended
//
// Options: --sink NAME, whose monitor is recorded (default: the server's
// default sink, the null sink in the benchmark's own server), --timeout SECONDS
// (default 20), --threshold N (a sample whose magnitude exceeds N is sound,
// default 100).
//
// Output, one line each: "onset_ms=…" or "silence_ms=…", "exit_ms=… exit_code=…". Exit code 0
// when everything asked for was seen, 2 on a timeout, 1 on other errors.
//
// The onset is placed by sample position (position_ms), not by when the
// samples were read (onset_ms): at the start of CMD the recording stream's
// latency says how many captured frames are still on their way, so the frame
// of the start is known, and the first loud frame after it gives the time.
// Read-side buffering thus adds no delay; what remains is the sound server's
// own rendering of the sink, which the recorder keeps short (see
// tests/support/monitor_recorder.h).

#include "monitor_recorder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using zefo::test::MonitorRecorder;

struct Options {
  const char* sink = nullptr;
  double timeoutSeconds = 20;
  int threshold = 100;

  std::chrono::milliseconds Timeout() const {
    return std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
  }
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int WaitForSound(MonitorRecorder& recorder, const Options& options, double startFrame, Clock::time_point start) {
  const std::int64_t loud = recorder.WaitForSound(startFrame, options.threshold, options.Timeout());
  if (loud < 0) {
    std::puts("onset_ms=timeout");
    return 2;
  }
  std::printf("onset_ms=%.1f position_ms=%.1f\n", MsSince(start), MonitorRecorder::Ms(startFrame, loud));
  return 0;
}

int WaitForSilence(MonitorRecorder& recorder, const Options& options) {
  const std::size_t quiet = MonitorRecorder::kRate / 5;
  if (recorder.WaitForSilence(recorder.FrameNow(), options.threshold, quiet, options.Timeout()) < 0) {
    std::puts("silence=timeout");
    return 2;
  }
  std::puts("silence=yes");
  return 0;
}

// Starts `command` and waits for sound to begin (or, `quiet`, to stop).
int Run(MonitorRecorder& recorder, const Options& options, char** command, bool quiet) {
  // The sink must be quiet before the start, or the onset means nothing; and
  // sound before it for a silence to mean anything.
  if (quiet ? recorder.WaitForSound(recorder.FrameNow(), options.threshold, options.Timeout()) < 0
            : WaitForSilence(recorder, options) != 0)
    return 2;
  std::fflush(stdout);

  std::atomic<double> exitMs{-1};
  std::atomic<int> exitCode{-1};
  const double startFrame = recorder.FrameNow();
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
    std::fprintf(stderr, "sound_onset: cannot start %s: %s\n", command[0], std::strerror(errno));
    return 1;
  }
  std::thread reaper([&] {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
      exitMs = MsSince(start);
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  });
  int result = 0;
  if (quiet) {
    const std::int64_t silent =
        recorder.WaitForSilence(startFrame, options.threshold, MonitorRecorder::kRate / 100, options.Timeout());
    if (silent < 0) {
      std::puts("silence_ms=timeout");
      result = 2;
    } else {
      std::printf("silence_ms=%.1f\n", MonitorRecorder::Ms(startFrame, silent));
    }
  } else {
    result = WaitForSound(recorder, options, startFrame, start);
  }
  reaper.join();
  std::printf("exit_ms=%.1f exit_code=%d\n", exitMs.load(), exitCode.load());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (i + 1 >= argc) break;
    if (std::strcmp(argv[i], "--sink") == 0) options.sink = argv[++i];
    else if (std::strcmp(argv[i], "--timeout") == 0) options.timeoutSeconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--threshold") == 0) options.threshold = std::atoi(argv[++i]);
    else break;
  }
  if (i >= argc) {
    std::fputs("usage: sound_onset [--sink NAME] [--timeout S] [--threshold N] wait|silence|run CMD...|quiet CMD...\n", stderr);
    return 1;
  }
  MonitorRecorder recorder(nullptr, options.sink);
  if (!recorder.Ok()) {
    std::fprintf(stderr, "sound_onset: cannot record: %s\n", recorder.Error().c_str());
    return 1;
  }
  const std::string mode = argv[i];
  if (mode == "wait") return WaitForSound(recorder, options, 0, Clock::now());
  if (mode == "silence") return WaitForSilence(recorder, options);
  if ((mode == "run" || mode == "quiet") && i + 1 < argc) return Run(recorder, options, argv + i + 1, mode == "quiet");
  std::fprintf(stderr, "sound_onset: unknown mode %s\n", mode.c_str());
  return 1;
}
