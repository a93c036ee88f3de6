// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PL: the playlist's list view. Rows are 16 pixels high; the horizontal scroll
// bar follows the widest label. The view's current row mirrors the model's
// selected entry in both directions.
//
// An entry dragged within the list moves to where it is dropped, between two
// entries, and stays selected. Files dragged from outside are taken as
// FileDrop says and handed on through pathsDropped.

#include "widgets/file_drop.h"

#include <QByteArray>
#include <QList>
#include <QListView>

namespace zefo {

class PlaylistModel;

class PlayerListView : public QListView {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 16;

  PlayerListView(PlaylistModel& model, QWidget* parent = nullptr);

  // "Tahoma", 13 pixels, bold (DejaVu Sans where Tahoma is missing).
  static QFont DesignFont();

  // The index a dragged entry is put before when dropped at `pos` (in the
  // viewport): the row under it, or the next one below the row's middle;
  // the entry count below the last row.
  int DropRow(const QPoint& pos) const;

 signals:
  // Local files, folders and playlist files dropped from outside, in their order.
  void pathsDropped(const QList<QByteArray>& paths);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowSelection();
  void MoveDroppedEntry(int from, QDropEvent* event);

  PlaylistModel& model_;
  FileDrop fileDrop_;
};

}  // namespace zefo
