// SPDX-License-Identifier: GPL-3.0-or-later
// How soon the engine's pause, resume, stop, seek and volume are heard on a
// PulseAudio server: each is given while a tone plays into the server's
// default sink, and that sink's monitor is recorded with sample-exact timing
// (the null sink of bench/system/run.sh's own server).
//
//   bench_output_latency [--sdl] [ROUNDS]
//
// --sdl plays through SDL's PulseAudio driver instead of the engine's own
// PulseAudio output, for comparison. Prints one line per operation: the
// median and the largest delay in ms over ROUNDS (default 5), and the output
// the engine chose.

#include "monitor_recorder.h"
#include "engine/bass.h"
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using zefo::test::MonitorRecorder;

constexpr int kThreshold = 1000;
constexpr std::size_t kQuietFrames = MonitorRecorder::kRate / 200;  // 5 ms
constexpr milliseconds kTimeout{5000};

std::string FixturePath(const char* name) {
  const std::string dir = ZEFO_BENCH_FIXTURE_DIR;
  struct stat st {};
  if (::stat((dir + "/silence_then_tone_4s.wav").c_str(), &st) != 0) {
    const std::string command = std::string("bash '") + ZEFO_FIXTURE_SCRIPT + "' '" + dir + "' >/dev/null";
    if (std::system(command.c_str()) != 0) return {};
  }
  return dir + "/" + name;
}

zefo::HSTREAM Open(const std::string& path) { return zefo::BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0); }

void SeekTo(zefo::HSTREAM stream, float seconds) {
  zefo::BASS_ChannelSetPosition(stream, zefo::BASS_ChannelSeconds2Bytes(stream, seconds));
}

class Bench {
 public:
  explicit Bench(MonitorRecorder& recorder) : recorder_(recorder) {}

  // Gives `command` while the sink sounds and notes how long until it is
  // silent (`toSilence`) or, from silence, until it sounds.
  void Measure(const char* name, bool toSilence, const std::function<void()>& command) {
    Values(name).push_back(toSilence ? recorder_.MsUntilSilence(command, kThreshold, kQuietFrames, kTimeout)
                                     : recorder_.MsUntilSound(command, kThreshold, kTimeout));
  }

  // Waits until the sink has sounded (or been silent) for a while.
  bool Settle(bool sounding) {
    const double from = recorder_.FrameNow();
    if (sounding) {
      return recorder_.WaitForSound(from, kThreshold, kTimeout) >= 0 && recorder_.ReadFor(milliseconds(300), kTimeout);
    }
    return recorder_.WaitForSilence(from, kThreshold, kQuietFrames * 40, kTimeout) >= 0;
  }

  void Print() const {
    for (const auto& [name, values] : results_) {
      std::vector<double> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      const bool failed = !sorted.empty() && sorted.front() < 0;
      std::printf("%-28s median %7.1f ms   max %7.1f ms%s\n", name.c_str(), sorted[sorted.size() / 2], sorted.back(),
                  failed ? "   (some rounds saw no change within 5 s)" : "");
    }
  }

 private:
  std::vector<double>& Values(const std::string& name) {
    for (auto& [key, values] : results_)
      if (key == name) return values;
    return results_.emplace_back(name, std::vector<double>{}).second;
  }

  MonitorRecorder& recorder_;
  std::vector<std::pair<std::string, std::vector<double>>> results_;  // in the order first measured
};

}  // namespace

int main(int argc, char** argv) {
  bool sdl = false;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sdl") == 0) {
      sdl = true;
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  if (sdl) {
    ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    zefo::engine::Engine::Instance().AllowPulse(false);
  }
  const std::string tone = FixturePath("tone_44k_stereo_16_60s.wav");
  const std::string silenceThenTone = FixturePath("silence_then_tone_4s.wav");
  MonitorRecorder recorder(nullptr, nullptr);
  if (!recorder.Ok()) {
    std::fprintf(stderr, "bench_output_latency: cannot record: %s\n", recorder.Error().c_str());
    return 1;
  }
  if (!zefo::BASS_Init(1, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "bench_output_latency: no output device\n");
    return 1;
  }
  zefo::BASS_SetConfig(zefo::BASS_CONFIG_BUFFER, 2000);
  const auto kind = zefo::engine::Engine::Instance().ActiveOutput();
  std::printf("output: %s\n", kind == zefo::engine::Engine::OutputKind::Pulse ? "PulseAudio (libpulse)" : "SDL");

  Bench bench(recorder);
  for (int round = 0; round < rounds; ++round) {
    zefo::HSTREAM stream = Open(tone);
    zefo::BASS_SetVolume(100);
    bench.Measure("start (play)", false, [&] { zefo::BASS_StreamPlay(stream, false, 0); });
    bench.Settle(true);
    bench.Measure("pause", true, [&] { zefo::BASS_ChannelPause(stream); });
    bench.Settle(false);
    bench.Measure("resume", false, [&] { zefo::BASS_ChannelResume(stream); });
    bench.Settle(true);
    bench.Measure("volume 100 -> 0", true, [&] { zefo::BASS_SetVolume(0); });
    bench.Settle(false);
    bench.Measure("volume 0 -> 100", false, [&] { zefo::BASS_SetVolume(100); });
    bench.Settle(true);
    bench.Measure("stop (stream freed)", true, [&] { zefo::BASS_StreamFree(stream); });
    bench.Settle(false);

    // 2 s of silence, then 2 s of the tone.
    stream = Open(silenceThenTone);
    zefo::BASS_StreamPlay(stream, false, 0);
    bench.Settle(false);
    bench.Measure("seek into sound", false, [&] { SeekTo(stream, 3.0f); });
    bench.Settle(true);
    bench.Measure("seek into silence", true, [&] { SeekTo(stream, 0.5f); });
    bench.Settle(false);
    zefo::BASS_StreamFree(stream);
  }
  bench.Print();
  zefo::BASS_Free();
  return 0;
}
