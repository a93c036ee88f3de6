// SPDX-License-Identifier: GPL-3.0-or-later
// Streams opened and measured per second, per format: what labelling one
// playlist entry costs the engine (create, exact length, seconds, free).
// Page cache warm.

#include "engine/bass.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// The fixture script makes only what is missing, once a run.
std::string FixturePath(const char* name) {
  // A static local is initialised once per process, and other threads wait for it. The four-thread
  // benchmarks need that, as their threads arrive here together. A failure is remembered too, and
  // the script is not tried again.
  static const bool made = [] {
    const std::string command =
        std::string("bash '") + ZEFO_FIXTURE_SCRIPT + "' '" + ZEFO_BENCH_FIXTURE_DIR + "' >/dev/null";
    return std::system(command.c_str()) == 0;
  }();
  return made ? std::string(ZEFO_BENCH_FIXTURE_DIR) + "/" + name : std::string();
}

// The path is made before the loop, so the script's time is not measured. Everything inside the
// loop is: open, length, conversion to seconds, free.
void BM_ProbeStream(benchmark::State& state, const char* file) {
  const std::string path = FixturePath(file);
  float seconds = 0;
  for (auto _ : state) {
    const zefo::HSTREAM stream = zefo::BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0);
    // A handle of 0 means the open failed. SkipWithError does not leave the loop by itself, hence
    // the return.
    if (stream == 0) {
      state.SkipWithError("cannot open the fixture");
      return;
    }
    seconds = zefo::BASS_ChannelBytes2Seconds(stream, zefo::BASS_StreamGetLength(stream));
    benchmark::DoNotOptimize(seconds);
    // Freed in every iteration, so the cost includes it and streams do not pile up over the run.
    zefo::BASS_StreamFree(stream);
  }
  // A plain counter is summed over threads: with four threads on a 5 s file it shows about 20.
  state.counters["seconds"] = seconds;
  state.SetItemsProcessed(state.iterations());
}

// The captures with and without an Info or Xing header set a length taken from the header beside
// one that takes a scan of the frames. The 60 s files show how the cost grows with the file.
BENCHMARK_CAPTURE(BM_ProbeStream, mp3_cbr_info_5s, "cbr128_5s.mp3");
BENCHMARK_CAPTURE(BM_ProbeStream, mp3_cbr_noinfo_5s, "cbr128_noinfo_5s.mp3");
BENCHMARK_CAPTURE(BM_ProbeStream, mp3_vbr_xing_60s, "vbr_xing_60s.mp3");
BENCHMARK_CAPTURE(BM_ProbeStream, mp3_vbr_noxing_60s, "vbr_noxing_60s.mp3");
BENCHMARK_CAPTURE(BM_ProbeStream, mp3_id3v2_5s, "id3v2_and_v1_5s.mp3");
BENCHMARK_CAPTURE(BM_ProbeStream, mp2_5s, "layer2_5s.mp2");
BENCHMARK_CAPTURE(BM_ProbeStream, ogg_5s, "tone_5s.ogg");
BENCHMARK_CAPTURE(BM_ProbeStream, ogg_60s, "tone_60s.ogg");
BENCHMARK_CAPTURE(BM_ProbeStream, wav_5s, "tone_44k_stereo_16_5s.wav");
BENCHMARK_CAPTURE(BM_ProbeStream, flac_5s, "tone_5s.flac");
BENCHMARK_CAPTURE(BM_ProbeStream, flac_60s, "tone_60s.flac");
BENCHMARK_CAPTURE(BM_ProbeStream, flac_24bit_3s, "tone_48k_24_3s.flac");
BENCHMARK_CAPTURE(BM_ProbeStream, opus_5s, "tone_5s.opus");
BENCHMARK_CAPTURE(BM_ProbeStream, opus_60s, "tone_60s.opus");
// Damaged files measured by decoding them.
BENCHMARK_CAPTURE(BM_ProbeStream, flac_truncated, "truncated.flac");
BENCHMARK_CAPTURE(BM_ProbeStream, opus_truncated, "truncated.opus");

// The same measure without a stream, as the playlist's labeller takes it.
void BM_ProbeFile(benchmark::State& state, const char* file) {
  const std::string path = FixturePath(file);
  float seconds = 0;
  for (auto _ : state) {
    seconds = zefo::ProbeFileSeconds(path.c_str());
    // Failure is a negative number here, not 0 as with a stream handle, and there is nothing to
    // free.
    if (seconds < 0) {
      state.SkipWithError("cannot open the fixture");
      return;
    }
    benchmark::DoNotOptimize(seconds);
  }
  state.counters["seconds"] = seconds;
  state.SetItemsProcessed(state.iterations());
}

// Capture names match those of BM_ProbeStream where the file is the same, so the two can be
// compared line by line.
BENCHMARK_CAPTURE(BM_ProbeFile, mp3_cbr_info_5s, "cbr128_5s.mp3");
BENCHMARK_CAPTURE(BM_ProbeFile, mp3_cbr_noinfo_5s, "cbr128_noinfo_5s.mp3");
BENCHMARK_CAPTURE(BM_ProbeFile, mp3_vbr_xing_60s, "vbr_xing_60s.mp3");
BENCHMARK_CAPTURE(BM_ProbeFile, mp3_id3v2_5s, "id3v2_and_v1_5s.mp3");
BENCHMARK_CAPTURE(BM_ProbeFile, mp3_mono_22k_3s, "mono_22k_3s.mp3");
BENCHMARK_CAPTURE(BM_ProbeFile, mp2_5s, "layer2_5s.mp2");
BENCHMARK_CAPTURE(BM_ProbeFile, ogg_5s, "tone_5s.ogg");
BENCHMARK_CAPTURE(BM_ProbeFile, ogg_mono_22k_3s, "mono_22k_3s.ogg");
BENCHMARK_CAPTURE(BM_ProbeFile, ogg_60s, "tone_60s.ogg");
BENCHMARK_CAPTURE(BM_ProbeFile, wav_5s, "tone_44k_stereo_16_5s.wav");
BENCHMARK_CAPTURE(BM_ProbeFile, flac_5s, "tone_5s.flac");
BENCHMARK_CAPTURE(BM_ProbeFile, opus_5s, "tone_5s.opus");
// With several threads, wall-clock time shows what they get done together; CPU time would not show
// them waiting for each other.
BENCHMARK_CAPTURE(BM_ProbeFile, mp3_cbr_info_5s_threads, "cbr128_5s.mp3")->Threads(4)->UseRealTime();

// Times the opening call alone. The handle is neither checked nor freed, so the fixture has to be
// one the engine refuses; one that opened would leave a stream behind in each iteration.
void BM_RefuseNonAudio(benchmark::State& state) {
  const std::string path = FixturePath("random_bytes.mp3");
  for (auto _ : state) benchmark::DoNotOptimize(zefo::BASS_StreamCreateFile(false, path.c_str(), 0, 0, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefuseNonAudio);

// Several threads probing at once, as the playlist's workers do.
BENCHMARK_CAPTURE(BM_ProbeStream, mp3_cbr_info_5s_threads, "cbr128_5s.mp3")->Threads(4)->UseRealTime();
// Each thread opens and frees streams of its own on the same file.
BENCHMARK_CAPTURE(BM_ProbeStream, flac_5s_threads, "tone_5s.flac")->Threads(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeStream, opus_5s_threads, "tone_5s.opus")->Threads(4)->UseRealTime();

}  // namespace
