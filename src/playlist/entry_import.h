// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Appends many paths to the playlist without holding up the window: the
// paths are labelled a batch at a time on worker threads, each batch
// appended with one model change, and the event loop runs between batches.
// The result is that of adding the paths one by one in their order: the
// last added entry selected, and a failure while labelling an entry keeps
// the entries before it and ends that command (the error box is shown).
// Commands queued one after another are appended in that order. A command
// that replaces the whole playlist (clear, load, a hand-off) ends what is
// still queued.

#include "playlist/playlist_model.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <deque>

namespace zefo {

class EntryImport : public QObject {
  Q_OBJECT

 public:
  explicit EntryImport(PlaylistModel& model, QObject* parent = nullptr);

  // Queues one command's paths. A nonzero `readError` (errno) is reported as
  // an I/O error once the paths before it are in, as a read failure that cut
  // the list short would be.
  void Append(QList<QByteArray> paths, int readError = 0);
  bool Busy() const { return !queue_.empty(); }

 signals:
  // The queue ran empty, or was ended by a replaced playlist.
  void finished();

 private:
  struct Command {
    QList<QByteArray> paths;
    qsizetype next = 0;
    int readError = 0;
  };

  void ScheduleStep();
  void Step();
  void AppendBatch(Command& command);

  PlaylistModel& model_;
  std::deque<Command> queue_;
  qsizetype batch_;
  bool scheduled_ = false;
};

}  // namespace zefo
