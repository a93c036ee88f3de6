// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/entry_labelling.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>
#include <vector>

namespace zefo {

namespace {

constexpr qsizetype kChunk = 32;
constexpr int kMostWorkers = 16;

int WorkerCount(qsizetype items) {
  // Rounded up, so a part chunk counts as one: 33 items make 2 chunks and at most 2 workers, and 0
  // items make none.
  const qsizetype chunks = (items + kChunk - 1) / kChunk;
  return static_cast<int>(std::min<qsizetype>(std::min(UsableCores(), kMostWorkers), chunks));
}

}  // namespace

int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ForEachChunk(qsizetype n, const std::function<void(qsizetype begin, qsizetype end)>& work) {
  std::atomic<qsizetype> nextChunk{0};
  const auto run = [&] {
    for (;;) {
      // The atomic add hands each chunk to one thread only. For n = 70 the claims are 0 to 32, 32
      // to 64 and 64 to 70; a later claim starts past the end and ends its thread.
      const qsizetype begin = nextChunk.fetch_add(kChunk);
      if (begin >= n) return;
      work(begin, std::min(n, begin + kChunk));
    }
  };
  const int workers = WorkerCount(n);
  if (workers <= 1) {
    run();
    return;
  }
  // The jthreads join when this vector is destroyed, before the counter and the lambda they refer
  // to, both declared earlier. That join also makes the results visible to the caller.
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<std::size_t>(workers - 1));
  for (int t = 1; t < workers; ++t) threads.emplace_back(run);
  run();
}

LabelledEntries LabelEntries(const QList<QByteArray>& paths, const PlaylistModel::Labeller& labeller) {
  const qsizetype n = paths.size();
  std::vector<QString> labels(static_cast<std::size_t>(n));
  // Every index has its own label and error slot, written by the one thread that claimed it, so no
  // lock is needed.
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(n));
  // No entry past the first failure is kept, so workers skip them.
  std::atomic<qsizetype> firstFailure{n};

  ForEachChunk(n, [&](qsizetype begin, qsizetype end) {
    // firstFailure only ever falls, so a stale value here costs some needless labelling but cannot
    // skip an entry that will be kept.
    for (qsizetype i = begin; i < end && i < firstFailure.load(std::memory_order_relaxed); ++i) {
      try {
        labels[static_cast<std::size_t>(i)] = labeller(paths[i]);
      } catch (...) {
        errors[static_cast<std::size_t>(i)] = std::current_exception();
        qsizetype seen = firstFailure.load();
        // Lowers firstFailure to the minimum: a failed exchange reloads seen, and the loop stops
        // once a smaller index is stored. Failures at 40 and 10 leave 10 in either order.
        while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
        }
        return;
      }
    }
  });

  LabelledEntries result;
  const qsizetype kept = firstFailure.load();
  result.entries.reserve(kept);
  for (qsizetype i = 0; i < kept; ++i) {
    result.entries.append({std::move(labels[static_cast<std::size_t>(i)]), paths[i]});
  }
  if (kept < n) result.error = errors[static_cast<std::size_t>(kept)];
  return result;
}

}  // namespace zefo
