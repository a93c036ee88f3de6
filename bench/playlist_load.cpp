// Loading a 10,000-entry playlist of real short files (MP3, MP2, Ogg, WAV),
// page cache warm: every entry probed for its exact duration and its tag read.

#include "playback/entry_labeller.h"
#include "playlist/entry_label.h"
#include "playlist/playlist_commands.h"
#include "playlist/plf_file.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// Builds a playlist of many small audio files on disk, then times loading it through the playlist
// model, and separately times labelling a part of it on one thread. Both benchmarks share one
// playlist file, created on first use and outside the timed loops. The files are real directory
// entries, so each path can be opened and probed like a user's own.
constexpr int kEntries = 10'000;

// The names are used in rotation, so with eight of them each fixture appears 1,250 times among the
// 10,000 entries.
const char* const kShortFiles[] = {"cbr128_5s.mp3", "cbr128_noinfo_5s.mp3", "id3v2_and_v1_5s.mp3",
                                   "mono_22k_3s.mp3", "layer2_5s.mp2",       "tone_5s.ogg",
                                   "mono_22k_3s.ogg", "tone_44k_stereo_16_5s.wav"};

// 10,000 names in one folder, hard links to the short fixtures in turn.
QString MakePlaylist() {
  const QString fixtures = QStringLiteral(ZEFO_BENCH_FIXTURE_DIR);
  if (!QFile::exists(fixtures + "/tone_5s.ogg")) {
    QProcess::execute("bash", {QStringLiteral(ZEFO_FIXTURE_SCRIPT), fixtures});
  }
  const QString dir = QStringLiteral(ZEFO_BENCH_WORK_DIR) + "/files";
  QDir().mkpath(dir);
  QByteArray text;
  for (int i = 0; i < kEntries; ++i) {
    const QString source = fixtures + "/" + kShortFiles[i % std::size(kShortFiles)];
    // The zero-padded index keeps the names unique: entry 9 becomes 00009-cbr128_noinfo_5s.mp3.
    const QString target = dir + QString("/%1-%2").arg(i, 5, 10, QChar('0')).arg(kShortFiles[i % std::size(kShortFiles)]);
    // Targets left by an earlier run are kept. Where a hard link cannot be made, for instance
    // across file systems, the file is copied.
    if (!QFile::exists(target) && ::link(QFile::encodeName(source), QFile::encodeName(target)) != 0) {
      QFile::copy(source, target);
    }
    text += QFile::encodeName(target) + "\r\n";
  }
  const QString plf = QStringLiteral(ZEFO_BENCH_WORK_DIR) + "/10000.plf";
  QFile out(plf);
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(text);
  return plf;
}

// The static is initialised once per process, so later calls return the same path without touching
// the disk.
const QString& Playlist() {
  static const QString plf = MakePlaylist();
  return plf;
}

void BM_LoadPlaylist10000(benchmark::State& state) {
  zefo::PlaylistModel model{zefo::EntryLabeller()};
  zefo::LoadPlaylist(model, Playlist());  // warms the page cache
  // The first load doubles as a check: a wrong count, or an unknown duration on the first entry,
  // stops the benchmark before it times failed probes.
  if (model.Count() != kEntries || model.Label(0).endsWith("??:??")) {
    state.SkipWithError("fixtures missing or not decodable");
    return;
  }
  for (auto _ : state) {
    zefo::LoadPlaylist(model, Playlist());
    benchmark::DoNotOptimize(model.Count());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LoadPlaylist10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One thread labelling entry by entry, for comparison.
void BM_EntryLabelOneThread(benchmark::State& state) {
  // The first 1,000 entries hold 125 of each fixture, the same mix as the full list.
  const QList<QByteArray> paths = zefo::ReadPlaylistFile(QFile::encodeName(Playlist())).paths.mid(0, 1000);
  for (auto _ : state) {
    for (const QByteArray& path : paths) benchmark::DoNotOptimize(zefo::EntryLabel(path, zefo::ProbeDuration));
  }
  state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_EntryLabelOneThread)->Unit(benchmark::kMillisecond);

}  // namespace
