// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Labelling many entries at once (loading a playlist, scanning a folder):
// the labels are built in parallel on worker threads, and the result keeps
// the order and the failure rule of adding the entries one by one.

#include "playlist/playlist_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace zefo {

struct LabelledEntries {
  // The entries before the first failure (all of them when none failed).
  QList<PlaylistEntry> entries;
  // The first failure in path order, or null.
  std::exception_ptr error;
};

// The cores this process may run on (its affinity), at least 1: a player
// held to fewer cores than the machine has runs no more threads than those.
int UsableCores();

// Runs `work` over [0, n) a chunk [begin, end) at a time, on as many threads
// as the cores allow (this one among them); returns when all are done.
// `work` must be safe to call from several threads at once.
void ForEachChunk(qsizetype n, const std::function<void(qsizetype begin, qsizetype end)>& work);

// Labels `paths` with `labeller`, which must be safe to call from several
// threads at once.
LabelledEntries LabelEntries(const QList<QByteArray>& paths, const PlaylistModel::Labeller& labeller);

}  // namespace zefo
