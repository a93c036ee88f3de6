/*
 * Shows the playlist and keeps the view's current row equal to the model's selected entry. Changes
 * in the model run ShowSelection, which moves the current row; a click or an arrow key moves it
 * from the view's side, and the lambda in the constructor passes the new row to the model's
 * Select.
 */
#include "ui/player_list_view.h"

#include "playlist/playlist_model.h"
#include "ui/design_font.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace zefo {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // 16 pixels fit the design font; a larger chosen font gets taller rows.
    const int height = std::max(PlayerListView::kItemHeight, QFontMetrics(option.font).height());
    return {QStyledItemDelegate::sizeHint(option, index).width(), height};
  }
};

}  // namespace

// Without zefo:: the name would find this method itself.
QFont PlayerListView::DesignFont() { return zefo::DesignFont(QStringLiteral("Tahoma"), 13, true); }

PlayerListView::PlayerListView(PlaylistModel& model, QWidget* parent) : QListView(parent), model_(model) {
  setObjectName(QStringLiteral("PL"));
  setFont(DesignFont());
  setItemDelegate(new FixedHeightDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
  // Long lists lay out in steps instead of blocking the window.
  setLayoutMode(QListView::Batched);
  // The view gets its selection model here, so the connection to selectionModel() must come later.
  setModel(&model_);

  connect(&model_, &PlaylistModel::selectedIndexChanged, this, &PlayerListView::ShowSelection);
  // A reset drops the view's current row; it is set again from the model.
  connect(&model_, &QAbstractItemModel::modelReset, this, &PlayerListView::ShowSelection);
  connect(&model_, &QAbstractItemModel::layoutChanged, this, &PlayerListView::ShowSelection);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // The comparison ends the round trip: when ShowSelection has moved the row, it already
            // equals the model's and Select is not called again.
            if (current.isValid() && current.row() != model_.SelectedIndex()) model_.Select(current.row());
          });
}

void PlayerListView::ShowSelection() {
  const int row = model_.SelectedIndex();
  QItemSelectionModel* selection = selectionModel();
  // No entry is selected. Clearing reports an invalid current index, which the lambda ignores.
  if (row < 0) {
    selection->clear();
    return;
  }
  const QModelIndex index = model_.index(row);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

}  // namespace zefo
