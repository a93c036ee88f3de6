// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one playlist: the labels the user sees (PL) and the full paths
// (PLFiles), always of equal length and in the same order, and the selected
// index, which is the current entry of the whole player (-1: none).
//
// A list model for the player window's list view (Qt::DisplayRole is the
// label, PathRole the path). Paths are byte strings, exactly as they were
// added. Bulk changes (clear, delete the rest, sort, loading) are one model
// reset or layout change each. selectedIndexChanged is emitted whenever the
// selection is set, also when the row number stays but the entry on it
// changed (a deletion), so a view can follow it.

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace zefo {

struct PlaylistEntry {
  QString label;
  QByteArray path;
};

class PlaylistModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int PathRole = Qt::UserRole + 1;
  static inline const QString kEntryRowMimeType = QStringLiteral("application/x-zefo-playlist-row");
  using Labeller = std::function<QString(const QByteArray& path)>;

  // `labeller` builds every label (EntryLabel with the engine's durations in
  // the player); it is called from worker threads when many entries are
  // labelled at once.
  explicit PlaylistModel(Labeller labeller, QObject* parent = nullptr);

  int Count() const;
  bool IsEmpty() const { return entries_.isEmpty(); }
  QString Label(int index) const;      // PL[index]
  QByteArray Path(int index) const;    // PLFiles[index]
  QList<QString> Labels() const;       // PL
  QList<QByteArray> Paths() const;     // PLFiles
  int SelectedIndex() const;
  // Selects `index`; anything outside 0..Count()-1 selects nothing (-1).
  void Select(int index);

  const Labeller& CurrentLabeller() const { return labeller_; }
  void SetLabeller(Labeller labeller);

  // Appends an entry labelled by the labeller and selects it.
  // Throws IoError when the file's tag cannot be read after it was opened;
  // the playlist is then unchanged.
  void AddEntry(const QByteArray& path);
  // Appends entries whose labels are already built, selecting the last one.
  void AppendEntries(const QList<PlaylistEntry>& entries);
  // Replaces the whole playlist, selecting the last entry (-1 when empty).
  void ReplaceEntries(QList<PlaylistEntry> entries);
  void SetLabel(int index, const QString& label);
  // Empties both lists; nothing is selected afterwards.
  void Clear();

  // The editing commands, with their selection rules.
  void RemoveSelected();
  void RemoveOthers();
  void MoveSelectedUp();
  void MoveSelectedDown();
  // Moves entry `from` so that it stands at index `to` afterwards, and
  // selects it there, as the move commands do. Out of range does nothing.
  void MoveEntry(int from, int to);
  // The exchange sort by NameGreater of the labels; the selected row stays.
  void Sort();

  // QAbstractListModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override { return {kEntryRowMimeType}; }
  // The first index's row, as kEntryRowMimeType.
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  // The row a drag of this process's playlist carries; nothing for any other data.
  static std::optional<int> DraggedRow(const QMimeData* data);

 signals:
  void selectedIndexChanged(int index);

 private:
  bool IsRow(int index) const { return index >= 0 && index < entries_.size(); }

  QList<PlaylistEntry> entries_;
  int selected_ = -1;
  Labeller labeller_;
};

}  // namespace zefo
