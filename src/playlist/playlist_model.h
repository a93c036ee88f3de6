#pragma once

// The one playlist: the labels the user sees (PL) and the full paths
// (PLFiles), always of equal length and in the same order, and the selected
// index, which is the current entry of the whole player (-1: none).
//
// A list model for the player window's list view (Qt::DisplayRole is the
// label). Paths are byte strings, exactly as they were added.

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>

namespace zefo {

struct PlaylistEntry {
  QString label;
  QByteArray path;
};

class PlaylistModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit PlaylistModel(QObject* parent = nullptr);

  int Count() const;
  QString Label(int index) const;      // PL[index]
  QByteArray Path(int index) const;    // PLFiles[index]
  QList<QByteArray> Paths() const;     // PLFiles
  int SelectedIndex() const;
  // Selects `index`; anything outside 0..Count()-1 selects nothing (-1).
  void Select(int index);

  // Appends an entry labelled by EntryLabel(path) and selects it.
  // Throws IoError when the file's tag cannot be read after it was opened.
  void AddEntry(const QByteArray& path);
  // Appends entries whose labels are already built, selecting the last one.
  void AppendEntries(const QList<PlaylistEntry>& entries);
  void SetLabel(int index, const QString& label);
  // Empties both lists; nothing is selected afterwards.
  void Clear();

  // The editing commands, with their selection rules.
  void DelSelected();
  void DelOther();
  void ShaToUp();
  void ShaToDown();
  // The exchange sort by NameGreater of the labels; the selected row stays.
  void SortPL();

  // QAbstractListModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  void selectedIndexChanged(int index);

 private:
  QList<PlaylistEntry> entries_;
  int selected_ = -1;
};

}  // namespace zefo
