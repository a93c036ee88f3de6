// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/entry_import.h"

#include "playlist/entry_labelling.h"
#include "settings/io_error.h"
#include "settings/message_box.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace zefo {

namespace {

// A batch should take about this long, so the window answers in between.
constexpr qint64 kStepMs = 40;
constexpr qsizetype kMinBatch = 16;
constexpr qsizetype kMaxBatch = 8192;

}  // namespace

EntryImport::EntryImport(PlaylistModel& model, QObject* parent)
    : QObject(parent),
      model_(model),
      batch_(std::max<qsizetype>(kMinBatch, 8 * static_cast<qsizetype>(UsableCores()))) {
  // A step already scheduled may still fire after this; it finds the queue empty and returns, so
  // finished is not emitted a second time.
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    if (queue_.empty()) return;
    queue_.clear();
    emit finished();
  });
}

void EntryImport::Append(QList<QByteArray> paths, int readError) {
  if (paths.isEmpty() && readError == 0) return;
  queue_.push_back({std::move(paths), 0, readError});
  ScheduleStep();
}

void EntryImport::ScheduleStep() {
  // At most one timer is pending however many commands are queued, so each turn of the event loop
  // labels one batch.
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, &EntryImport::Step);
}

void EntryImport::Step() {
  // Cleared before the batch runs, so that a later ScheduleStep can set a new timer.
  scheduled_ = false;
  if (queue_.empty()) return;
  RunGuarded([this] { AppendBatch(queue_.front()); });
  if (!queue_.empty()) {
    ScheduleStep();
  } else {
    emit finished();
  }
}

void EntryImport::AppendBatch(Command& command) {
  const qsizetype count = std::min(batch_, command.paths.size() - command.next);
  QElapsedTimer clock;
  clock.start();
  LabelledEntries labelled =
      LabelEntries(command.paths.mid(command.next, count), model_.CurrentLabeller());
  const qint64 spent = std::max<qint64>(1, clock.elapsed());
  // The batch size follows the measured speed: 64 entries in 20 ms make the next batch 128, in 80
  // ms 32. The floor of 1 ms on the time keeps the division from dividing by zero.
  batch_ = std::clamp<qsizetype>(batch_ * kStepMs / spent, kMinBatch, kMaxBatch);
  model_.AppendEntries(labelled.entries);
  command.next += count;

  if (labelled.error) {
    // The command leaves the queue before the throw, so the next step starts with the following
    // command instead of repeating the failed batch.
    queue_.pop_front();
    std::rethrow_exception(labelled.error);
  }
  if (command.next < command.paths.size()) return;
  // Copied out first, because pop_front destroys the Command that the reference points to.
  const int readError = command.readError;
  queue_.pop_front();
  if (readError != 0) throw IoError(readError);
}

}  // namespace zefo
