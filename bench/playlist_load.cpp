// SPDX-License-Identifier: GPL-3.0-or-later
// Labelling real short files, page cache warm: every entry probed for its
// exact duration and its tags read, for each kind of files (bench_files.h).
// BM_LoadPlaylist/<kind> loads a 10,000-entry playlist of them as the player
// does (all cores); BM_LabelOneThread/<kind> labels them one by one on this
// thread; BM_ReadTags/<kind> reads their tags alone. Run under
// `taskset -c 0` for the figures of one core.

#include "bench_files.h"
#include "playback/entry_labeller.h"
#include "playlist/entry_label.h"
#include "playlist/playlist_commands.h"
#include "playlist/plf_file.h"
#include "tags/track_tags.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <map>

namespace {

// Builds a playlist of many small audio files on disk, then times loading it through the playlist
// model, and separately times labelling a part of it on one thread. Both benchmarks share one
// playlist file, created on first use and outside the timed loops. The files are real directory
// entries, so each path can be opened and probed like a user's own.
constexpr int kEntries = 10'000;

const QString& Playlist(const QString& kind) {
  static std::map<QString, QString> made;
  auto it = made.find(kind);
  if (it == made.end()) {
    QDir().mkpath(QStringLiteral(ZEFO_BENCH_WORK_DIR));
    it = made.emplace(kind, zefo::bench::LinkedPlaylist(kind, kEntries, QStringLiteral(ZEFO_BENCH_WORK_DIR))).first;
  }
  return it->second;
}

// A label of every file of the kind that holds no duration is no figure.
bool AllMeasured(const QList<QByteArray>& paths) {
  for (const QByteArray& path : paths)
    if (zefo::EntryLabel(path, zefo::ProbeDuration).endsWith("??:??")) return false;
  return true;
}

void BM_LoadPlaylist(benchmark::State& state, const char* kind) {
  zefo::PlaylistModel model{zefo::EntryLabeller()};
  const QString& plf = Playlist(kind);
  zefo::LoadPlaylist(model, plf);  // warms the page cache
  if (model.Count() != kEntries || !AllMeasured(model.Paths().mid(0, 16))) {
    state.SkipWithError("fixtures missing or not decodable");
    return;
  }
  for (auto _ : state) {
    zefo::LoadPlaylist(model, plf);
    benchmark::DoNotOptimize(model.Count());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_LabelOneThread(benchmark::State& state, const char* kind) {
  const QList<QByteArray> paths = zefo::ReadPlaylistFile(QFile::encodeName(Playlist(kind))).paths.mid(0, 1000);
  if (!AllMeasured(paths.mid(0, 16))) {
    state.SkipWithError("fixtures missing or not decodable");
    return;
  }
  for (auto _ : state) {
    for (const QByteArray& path : paths) benchmark::DoNotOptimize(zefo::EntryLabel(path, zefo::ProbeDuration));
  }
  state.SetItemsProcessed(state.iterations() * paths.size());
}

// The tags alone, as the labels read them.
void BM_ReadTags(benchmark::State& state, const char* kind) {
  const QList<QByteArray> paths = zefo::ReadPlaylistFile(QFile::encodeName(Playlist(kind))).paths.mid(0, 1000);
  for (auto _ : state) {
    for (const QByteArray& path : paths) benchmark::DoNotOptimize(zefo::ReadTrackTags(path));
  }
  state.SetItemsProcessed(state.iterations() * paths.size());
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadPlaylist, design, "design")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPlaylist, id3v2, "id3v2")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPlaylist, flac, "flac")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPlaylist, opus, "opus")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LabelOneThread, design, "design")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelOneThread, id3v2, "id3v2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelOneThread, flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelOneThread, opus, "opus")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTags, design, "design")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTags, id3v2, "id3v2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTags, flac, "flac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTags, opus, "opus")->Unit(benchmark::kMillisecond);
