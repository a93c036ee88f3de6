// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_list_view.h"

#include "playlist/playlist_model.h"
#include "settings/message_box.h"
#include "widgets/design_font.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStyledItemDelegate>

#include <algorithm>

namespace zefo {

namespace {

// Shows the playlist, keeps the view's current row equal to the model's selected entry, and
// handles drags. Model changes run ShowSelection, which sets the current row; a changed current
// row is passed back through Select, and a comparison of the two rows ends the round trip.
// DraggedRow tells the two kinds of drag apart: an entry of the list goes to MoveDroppedEntry,
// anything else to fileDrop_, whose paths leave through pathsDropped. The delegate here sets the
// row height.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // 16 pixels fit the design font; a larger chosen font gets taller rows.
    const int height = std::max(PlayerListView::kItemHeight, QFontMetrics(option.font).height());
    // Only the height is replaced; the width stays the base class's hint, so long labels can still
    // widen the scroll range.
    return {QStyledItemDelegate::sizeHint(option, index).width(), height};
  }
};

}  // namespace

QFont PlayerListView::DesignFont() { return zefo::DesignFont(QStringLiteral("Tahoma"), 13, true); }

PlayerListView::PlayerListView(PlaylistModel& model, QWidget* parent) : QListView(parent), model_(model) {
  setObjectName(QStringLiteral("PL"));
  setFont(DesignFont());
  // The view does not take ownership of a delegate, so the parent is what deletes it.
  setItemDelegate(new FixedHeightDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
  // Long lists lay out in steps instead of blocking the window.
  setLayoutMode(QListView::Batched);
  // setModel installs a new selection model, so the connection to selectionModel() below has to
  // come after it.
  setModel(&model_);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);

  connect(&model_, &PlaylistModel::selectedIndexChanged, this, &PlayerListView::ShowSelection);
  // A reset drops the view's current row, and a layout change can move entries, so both read the
  // selection from the model again.
  connect(&model_, &QAbstractItemModel::modelReset, this, &PlayerListView::ShowSelection);
  connect(&model_, &QAbstractItemModel::layoutChanged, this, &PlayerListView::ShowSelection);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An invalid current row, as after clear() or a reset, is not passed on, so it cannot
            // disturb the model's selection. The row comparison stops ShowSelection's own change
            // from coming back as another Select.
            if (current.isValid() && current.row() != model_.SelectedIndex()) model_.Select(current.row());
          });
}

void PlayerListView::ShowSelection() {
  const int row = model_.SelectedIndex();
  QItemSelectionModel* selection = selectionModel();
  // A negative row means no entry is selected; clear() then drops the current row as well as the
  // highlight.
  if (row < 0) {
    selection->clear();
    return;
  }
  const QModelIndex index = model_.index(row);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

// For a row 16 pixels high starting at y 64 the middle is 71: a drop at 68 on row 4 gives 4, one
// at 76 gives 5. The result counts rows with the dragged entry still in place.
int PlayerListView::DropRow(const QPoint& pos) const {
  const QModelIndex over = indexAt(pos);
  if (!over.isValid()) return model_.Count();
  return pos.y() < visualRect(over).center().y() ? over.row() : over.row() + 1;
}

void PlayerListView::startDrag(Qt::DropActions) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(model_.mimeData({current}));
  drag->setPixmap(viewport()->grab(visualRect(current)));
  // The entry is moved by the drop itself; nothing is removed afterwards.
  drag->exec(Qt::MoveAction);
}

void PlayerListView::dragEnterEvent(QDragEnterEvent* event) {
  if (PlaylistModel::DraggedRow(event->mimeData())) {
    QListView::dragEnterEvent(event);
  } else {
    fileDrop_.Enter(event);
  }
}

void PlayerListView::dragMoveEvent(QDragMoveEvent* event) {
  if (PlaylistModel::DraggedRow(event->mimeData())) {
    // Draws the line between the entries where the dragged one would land.
    QListView::dragMoveEvent(event);
  } else {
    fileDrop_.Move(event);
  }
}

// A leave event carries no data to tell the two kinds of drag apart, so both sides are informed.
void PlayerListView::dragLeaveEvent(QDragLeaveEvent* event) {
  fileDrop_.Leave();
  QListView::dragLeaveEvent(event);
}

void PlayerListView::dropEvent(QDropEvent* event) {
  // The test is whether a row is present, not its value, so row 0 counts as a dragged entry.
  if (const std::optional<int> from = PlaylistModel::DraggedRow(event->mimeData())) {
    MoveDroppedEntry(*from, event);
    return;
  }
  const QList<QByteArray> paths = fileDrop_.Drop(event);
  if (!paths.isEmpty()) emit pathsDropped(paths);
}

void PlayerListView::MoveDroppedEntry(int from, QDropEvent* event) {
  const int before = DropRow(event->position().toPoint());
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The drag is over: no drop line, no scrolling at the edges.
  stopAutoScroll();
  // The base class's dropEvent is not called for a moved entry, so the view's drag state has to be
  // ended here.
  setState(NoState);
  viewport()->update();
  // Taking the entry out shifts later rows up by one, so a target below it is lowered: in A B C D,
  // dropping row 0 before row 3 passes 2 and gives B C A D. Row 3 dropped before row 1 passes 1
  // unchanged. A drop on either edge of the entry itself passes its own row.
  RunGuarded([this, from, before] { model_.MoveEntry(from, before > from ? before - 1 : before); });
}

}  // namespace zefo
