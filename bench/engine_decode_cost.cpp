// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time to decode one minute of MP3, Ogg Vorbis, FLAC and Ogg Opus with
// the engine's decoders (and with the conversion to the 44100 Hz stereo
// output), beside Debian's own command-line decoders on the same files.
// Usage: bench_engine_decode [runs]

#include "engine/byte_source.h"
#include "engine/decoder.h"
#include "engine/rate_converter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Handed to posix_spawnp, so the tools run in this process's environment.
extern char** environ;

namespace {

// Counts the calling thread alone, user and system time together. Waiting is not counted, and
// neither is work done on another thread.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A running total over children that have ended and been waited for, so one child's cost is the
// difference of two readings, the second taken after waitpid.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of one decoding pass; negative when the file does not open.
double EngineDecode(const std::string& path, bool convert, std::uint64_t* frames, std::uint32_t* rate) {
  // Started before the file is opened, so reading headers counts as part of the decoding.
  const double start = ThreadCpuSeconds();
  auto decoder = zefo::engine::OpenDecoder(zefo::engine::ByteSource::OpenFile(path.c_str(), 0, 0));
  // Leaves before `frames` and `rate` are written; the caller's values stand.
  if (!decoder) return -1;
  *rate = decoder->Format().rate;
  std::unique_ptr<zefo::engine::RateConverter> converter;
  if (convert) converter = zefo::engine::RateConverter::Create(decoder->Format(), 44100);
  // Room for 4096 frames, the count asked of Read below: at 4 bytes a frame, 16,384 bytes.
  std::vector<unsigned char> buffer(4096 * decoder->Format().FrameBytes());
  std::vector<std::int16_t> out;
  *frames = 0;
  // Read counts in frames, not bytes, and 0 ends the pass. The sum is taken before conversion, so
  // it belongs with the file's own rate.
  while (const std::size_t got = decoder->Read(buffer.data(), 4096)) {
    *frames += got;
    if (converter) {
      converter->Put(buffer.data(), got);
      converter->Take(out);
    }
  }
  return ThreadCpuSeconds() - start;
}

// CPU seconds the command used (user + system); negative when it failed.
double ToolDecode(std::vector<std::string> args) {
  // The pointers lead into the strings of `args`, which is a copy of its own and must not change
  // until the spawn is done. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double before = ChildrenCpuSeconds();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself. A tool that starts but fails is caught by the
  // exit status below.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ChildrenCpuSeconds() - before;
}

// The smallest time is the one least disturbed by other load. A failed pass returns -1, which is
// smaller than any time, so one failure in the series makes the whole result negative: 0.21, -1,
// 0.20 gives -1.
template <typename F>
double Best(int runs, F f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) best = std::min(best, f());
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, which becomes one run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string dir = ZEFO_BENCH_FIXTURE_DIR;
  // The fixture script makes only what is missing.
  const std::string command = std::string("bash '") + ZEFO_FIXTURE_SCRIPT + "' '" + dir + "' >/dev/null";
  if (std::system(command.c_str()) != 0) return 1;
  struct Case {
    const char* file;
    std::vector<std::string> tool;
  };
  // The arguments make each tool decode without playing. The first one is both the program to
  // start and the name printed in the last column.
  const Case cases[] = {
      {"cbr128_60s.mp3", {"mpg123", "-q", "-t", dir + "/cbr128_60s.mp3"}},
      {"vbr_noxing_60s.mp3", {"mpg123", "-q", "-t", dir + "/vbr_noxing_60s.mp3"}},
      {"tone_60s.ogg", {"oggdec", "-Q", "-o", "/dev/null", dir + "/tone_60s.ogg"}},
      {"tone_60s.flac", {"flac", "-d", "-s", "-c", dir + "/tone_60s.flac"}},
      {"tone_60s.opus", {"opusdec", "--quiet", dir + "/tone_60s.opus", "/dev/null"}},
  };
  std::printf("CPU time to decode one minute, best of %d runs\n", runs);
  std::printf("%-20s %12s %16s %14s %10s %10s\n", "file", "engine ms", "engine+conv ms", "tool ms", "ratio",
              "tool");
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    std::uint64_t frames = 0;
    std::uint32_t rate = 0;
    // Each pass sets `frames` afresh, so repeated runs do not add up.
    const double engine = Best(runs, [&] { return EngineDecode(path, false, &frames, &rate); });
    const double converted = Best(runs, [&] { return EngineDecode(path, true, &frames, &rate); });
    const double tool = Best(runs, [&] { return ToolDecode(c.tool); });
    if (engine < 0) {
      std::printf("%-20s cannot be decoded\n", c.file);
      continue;
    }
    // The ratio leaves the conversion out: 150 ms against a tool's 200 ms prints 0.75, less CPU
    // than the tool. A tool that failed shows as -1000.0 ms with ratio 0.00. The audio length is
    // frames over rate, as 2,646,000 / 44,100 = 60.0 s.
    std::printf("%-20s %12.1f %16.1f %14.1f %10.2f %10s  (%.1f s of audio)\n", c.file, engine * 1e3,
                converted * 1e3, tool * 1e3, tool > 0 ? engine / tool : 0.0, c.tool[0].c_str(),
                rate > 0 ? static_cast<double>(frames) / rate : 0.0);
  }
  return 0;
}
