// Listens to a PulseAudio monitor source and tells when sound begins.
//
//   sound_onset [options] wait          until the source carries sound
//   sound_onset [options] silence       until it has been silent for 200 ms
//   sound_onset [options] run CMD ARG…  starts CMD, then reports when CMD
//                                       ended and when sound began, both in
//                                       ms from the start of CMD
//
// Options: --source NAME (default: the server's default source, which is the
// null sink's monitor in the benchmark's own server), --timeout SECONDS
// (default 20), --threshold N (a sample whose magnitude exceeds N is sound,
// default 100).
//
// Output, one line each: "onset_ms=…", "exit_ms=… exit_code=…". Exit code 0
// when everything asked for was seen, 2 on a timeout, 1 on other errors.
//
// The onset is placed by sample position, not by when the samples were read:
// at the start of CMD the recording stream's latency says how many captured
// frames are still on their way, so the frame of the start is known, and the
// first loud frame after it gives the time. Read-side buffering thus adds no
// delay; what remains is the sound server's own rendering of the sink.

#include <pulse/error.h>
#include <pulse/simple.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kChunkFrames = 128;  // about 3 ms

struct Options {
  const char* source = nullptr;
  double timeoutSeconds = 20;
  int threshold = 100;
};

class Recorder {
 public:
  explicit Recorder(const Options& options) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, kChannels};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(kChunkFrames * kChannels * sizeof(std::int16_t));
    int error = 0;
    pa_ = pa_simple_new(nullptr, "zefo-bench-onset", PA_STREAM_RECORD, options.source, "onset", &spec, nullptr,
                        &attr, &error);
    if (pa_ == nullptr) std::fprintf(stderr, "sound_onset: cannot record: %s\n", pa_strerror(error));
  }
  ~Recorder() {
    if (pa_ != nullptr) pa_simple_free(pa_);
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  bool ok() const { return pa_ != nullptr; }

  // Reads one chunk; returns the index of its first loud frame, or -1.
  bool Read(int threshold, long* loudFrame) {
    int error = 0;
    if (pa_simple_read(pa_, chunk_.data(), chunk_.size() * sizeof(std::int16_t), &error) < 0) {
      std::fprintf(stderr, "sound_onset: read failed: %s\n", pa_strerror(error));
      return false;
    }
    *loudFrame = -1;
    for (std::size_t i = 0; i < chunk_.size(); ++i) {
      if (std::abs(static_cast<int>(chunk_[i])) > threshold) {
        *loudFrame = static_cast<long>(framesRead_ + i / kChannels);
        break;
      }
    }
    framesRead_ += kChunkFrames;
    return true;
  }

  // The frame being captured now: those read plus those still buffered.
  double FrameNow() {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(pa_, &error);
    return static_cast<double>(framesRead_) + static_cast<double>(latency) * kRate / 1e6;
  }

 private:
  pa_simple* pa_ = nullptr;
  std::vector<std::int16_t> chunk_ = std::vector<std::int16_t>(kChunkFrames * kChannels);
  std::uint64_t framesRead_ = 0;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int WaitForSound(Recorder& recorder, const Options& options, double startFrame, Clock::time_point start) {
  long loud = -1;
  while (loud < 0 || loud < startFrame) {
    if (MsSince(start) > options.timeoutSeconds * 1000) {
      std::puts("onset_ms=timeout");
      return 2;
    }
    if (!recorder.Read(options.threshold, &loud)) return 1;
  }
  std::printf("onset_ms=%.1f position_ms=%.1f\n", MsSince(start), (static_cast<double>(loud) - startFrame) * 1000.0 / kRate);
  return 0;
}

int WaitForSilence(Recorder& recorder, const Options& options) {
  const Clock::time_point start = Clock::now();
  std::size_t quiet = 0;
  while (quiet < kRate / 5) {
    if (MsSince(start) > options.timeoutSeconds * 1000) {
      std::puts("silence=timeout");
      return 2;
    }
    long loud = -1;
    if (!recorder.Read(options.threshold, &loud)) return 1;
    quiet = loud < 0 ? quiet + kChunkFrames : 0;
  }
  std::puts("silence=yes");
  return 0;
}

int Run(Recorder& recorder, const Options& options, char** command) {
  // The sink must be quiet before the start, or the onset means nothing.
  if (WaitForSilence(recorder, options) != 0) return 2;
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
  const int sound = WaitForSound(recorder, options, startFrame, start);
  reaper.join();
  std::printf("exit_ms=%.1f exit_code=%d\n", exitMs.load(), exitCode.load());
  return sound;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (i + 1 >= argc) break;
    if (std::strcmp(argv[i], "--source") == 0) options.source = argv[++i];
    else if (std::strcmp(argv[i], "--timeout") == 0) options.timeoutSeconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--threshold") == 0) options.threshold = std::atoi(argv[++i]);
    else break;
  }
  if (i >= argc) {
    std::fputs("usage: sound_onset [--source NAME] [--timeout S] [--threshold N] wait|silence|run CMD...\n", stderr);
    return 1;
  }
  Recorder recorder(options);
  if (!recorder.ok()) return 1;
  const std::string mode = argv[i];
  if (mode == "wait") return WaitForSound(recorder, options, 0, Clock::now());
  if (mode == "silence") return WaitForSilence(recorder, options);
  if (mode == "run" && i + 1 < argc) return Run(recorder, options, argv + i + 1);
  std::fprintf(stderr, "sound_onset: unknown mode %s\n", mode.c_str());
  return 1;
}
