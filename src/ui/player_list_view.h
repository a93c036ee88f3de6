#pragma once

// PL: the playlist's list view. Rows are 16 pixels high; the horizontal scroll
// bar follows the widest label. The view's current row mirrors the model's
// selected entry in both directions.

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

 private:
  void ShowSelection();

  PlaylistModel& model_;
};

}  // namespace zefo
