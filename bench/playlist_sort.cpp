// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting 10,000 labels with the playlist's exchange sort.

#include "playback/entry_labeller.h"
#include "playlist/playlist_model.h"
#include "playlist/sort_key.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times the model's sort on 10,000 generated entries in two cases: shuffled input, reloaded before
// each timed sort, and input that one untimed sort has already ordered. Both cases get the same
// list, because the generator's seed is fixed, so their times can be compared between runs.
QList<zefo::PlaylistEntry> RandomEntries(int n) {
  const QStringList artists = {"Ария", "Кино", "Aquarium", "The Beatles", "ДДТ", "Queen", "Сплин", "Nautilus"};
  std::mt19937 random(7);
  QList<zefo::PlaylistEntry> entries;
  for (int i = 0; i < n; ++i) {
    const QString label = QString("%1 - Track %2, %3:%4")
                              .arg(artists[static_cast<qsizetype>(random() % artists.size())])
                              .arg(random() % 500)
                              .arg(random() % 10, 2, 10, QChar('0'))
                              .arg(random() % 60, 2, 10, QChar('0'));
    // The index keeps paths distinct even where two random labels coincide.
    entries.append({label, QByteArray("/music/") + QByteArray::number(i) + ".mp3"});
  }
  return entries;
}

void BM_SortPL10000(benchmark::State& state) {
  const QList<zefo::PlaylistEntry> unsorted = RandomEntries(10'000);
  zefo::PlaylistModel model{zefo::EntryLabeller()};
  for (auto _ : state) {
    state.PauseTiming();
    // The previous pass left the model sorted, so it is refilled here, with the clock stopped to
    // keep the refill out of the result.
    model.ReplaceEntries(unsorted);
    state.ResumeTiming();
    model.Sort();
  }
  // Counts entries, not sorts: 3 iterations give 30,000 items.
  state.SetItemsProcessed(state.iterations() * unsorted.size());
}
BENCHMARK(BM_SortPL10000)->Unit(benchmark::kMillisecond);

void BM_SortAlreadySorted10000(benchmark::State& state) {
  zefo::PlaylistModel model{zefo::EntryLabeller()};
  model.ReplaceEntries(RandomEntries(10'000));
  model.Sort();
  for (auto _ : state) model.Sort();
}
BENCHMARK(BM_SortAlreadySorted10000)->Unit(benchmark::kMillisecond);

}  // namespace
