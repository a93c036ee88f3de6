// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/playlist_model.h"

#include "playlist/sort_key.h"

#include <QMimeData>

#include <unistd.h>
#include <utility>

namespace zefo {

// Holds the playlist's entries and the selected row, and reports changes to attached views through
// the list model protocol. Structural edits run between the matching begin and end calls, and
// those that set the selection call Select only afterwards, so its signal finds the rows in their
// final state. Until then selected_ still holds the old row, which slots run by the end calls can
// see. Sort alone reorders rows without calling Select.
PlaylistModel::PlaylistModel(Labeller labeller, QObject* parent)
    : QAbstractListModel(parent), labeller_(std::move(labeller)) {}

int PlaylistModel::Count() const { return static_cast<int>(entries_.size()); }

QString PlaylistModel::Label(int index) const { return IsRow(index) ? entries_[index].label : QString(); }

QByteArray PlaylistModel::Path(int index) const { return IsRow(index) ? entries_[index].path : QByteArray(); }

QList<QString> PlaylistModel::Labels() const {
  QList<QString> labels;
  labels.reserve(entries_.size());
  for (const PlaylistEntry& e : entries_) labels.append(e.label);
  return labels;
}

QList<QByteArray> PlaylistModel::Paths() const {
  QList<QByteArray> paths;
  paths.reserve(entries_.size());
  for (const PlaylistEntry& e : entries_) paths.append(e.path);
  return paths;
}

int PlaylistModel::SelectedIndex() const { return selected_; }

void PlaylistModel::Select(int index) {
  // Out-of-range becomes -1, so callers can pass Count() - 1 for an emptied list: 0 - 1 selects
  // nothing.
  selected_ = IsRow(index) ? index : -1;
  emit selectedIndexChanged(selected_);
}

void PlaylistModel::SetLabeller(Labeller labeller) { labeller_ = std::move(labeller); }

void PlaylistModel::AddEntry(const QByteArray& path) {
  // Labelled first: a failure leaves both lists as they were.
  AppendEntries({PlaylistEntry{labeller_(path), path}});
}

void PlaylistModel::AppendEntries(const QList<PlaylistEntry>& entries) {
  // An empty list has no valid row range to announce, and the selection stays put without a
  // signal.
  if (entries.isEmpty()) return;
  const int first = Count();
  // The last row is inclusive: two entries added to three occupy rows 3 to 4.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(entries.size()) - 1);
  entries_.append(entries);
  endInsertRows();
  Select(Count() - 1);
}

void PlaylistModel::ReplaceEntries(QList<PlaylistEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
  Select(Count() - 1);
}

void PlaylistModel::SetLabel(int index, const QString& label) {
  if (!IsRow(index)) return;
  entries_[index].label = label;
  // The parameter hides the index() method, hence this->.
  const QModelIndex changed = this->index(index);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void PlaylistModel::Clear() {
  beginResetModel();
  entries_.clear();
  endResetModel();
  Select(-1);
}

void PlaylistModel::RemoveSelected() {
  const int i = selected_;
  if (!IsRow(i)) return;
  beginRemoveRows(QModelIndex(), i, i);
  entries_.removeAt(i);
  endRemoveRows();
  // Removing row 1 of 3 keeps 1, now the following entry; removing row 2 of 3 selects 1; removing
  // the only entry passes 0, which Select turns into -1.
  Select(i >= Count() && Count() > 0 ? i - 1 : i);
}

void PlaylistModel::RemoveOthers() {
  if (!IsRow(selected_)) return;
  // Copied out first, because clear() destroys the original.
  PlaylistEntry kept = entries_[selected_];
  beginResetModel();
  entries_.clear();
  entries_.append(std::move(kept));
  endResetModel();
  Select(0);
}

void PlaylistModel::MoveSelectedUp() {
  const int i = selected_;
  if (i <= 0 || !IsRow(i)) return;
  beginMoveRows(QModelIndex(), i, i, QModelIndex(), i - 1);
  entries_.swapItemsAt(i, i - 1);
  endMoveRows();
  Select(i - 1);
}

void PlaylistModel::MoveSelectedDown() {
  const int i = selected_;
  if (!IsRow(i) || i == Count() - 1) return;
  // The destination row of a downward move counts the moved row itself.
  beginMoveRows(QModelIndex(), i, i, QModelIndex(), i + 2);
  entries_.swapItemsAt(i, i + 1);
  endMoveRows();
  Select(i + 1);
}

void PlaylistModel::MoveEntry(int from, int to) {
  if (!IsRow(from) || !IsRow(to)) return;
  // Qt refuses a move of a row onto itself, so only the selection is set then.
  if (from != to) {
    // The destination row of a downward move counts the moved row itself.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    entries_.move(from, to);
    endMoveRows();
  }
  Select(to);
}

void PlaylistModel::Sort() {
  if (Count() < 2) return;
  // Each element is the old row for that new position: {2, 0, 1} puts old row 2 first. Entries are
  // moved out below, so every row must appear exactly once.
  const std::vector<int> order = ExchangeSortOrder(Labels());
  // Rows keep their persistent indexes: the selection stays on its row.
  emit layoutAboutToBeChanged();
  QList<PlaylistEntry> sorted;
  sorted.reserve(entries_.size());
  for (const int from : order) sorted.append(std::move(entries_[from]));
  entries_ = std::move(sorted);
  emit layoutChanged();
}

// A flat list: rows have no children, only the invalid root does.
int PlaylistModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !IsRow(index.row())) return {};
  switch (role) {
    case Qt::DisplayRole:
      return entries_[index.row()].label;
    case PathRole:
      return entries_[index.row()].path;
    default:
      return {};
  }
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
  // Drops land between entries, never on one.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

// The payload is "pid:row", such as "4242:7", which DraggedRow parses back. The caller owns the
// returned object.
QMimeData* PlaylistModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty() || !IsRow(indexes.front().row())) return nullptr;
  auto* data = new QMimeData;
  data->setData(kEntryRowMimeType,
                QByteArray::number(static_cast<qint64>(::getpid())) + ':' + QByteArray::number(indexes.front().row()));
  return data;
}

std::optional<int> PlaylistModel::DraggedRow(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(kEntryRowMimeType)) return std::nullopt;
  const QList<QByteArray> fields = data->data(kEntryRowMimeType).split(':');
  bool pidOk = false;
  bool rowOk = false;
  // Row numbers mean nothing in another process's playlist, so the pid must match.
  if (fields.size() != 2 || fields[0].toLongLong(&pidOk) != ::getpid()) return std::nullopt;
  const int row = fields[1].toInt(&rowOk);
  // The upper bound is not checked, as a static method has no entries to compare with; MoveEntry
  // rejects rows past the end.
  if (!pidOk || !rowOk || row < 0) return std::nullopt;
  return row;
}

}  // namespace zefo
