// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/playlist_font.h"

#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/registry.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QStyle>
#include <QtGlobal>

#include <algorithm>

namespace zefo {

namespace {

// The dialog's size field: the one line edit that takes whole numbers.
QLineEdit* SizeEdit(const QFontDialog& dialog) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (qobject_cast<const QIntValidator*>(edit->validator()) != nullptr) return edit;
  return nullptr;
}

// The list under `edit` in the dialog's grid.
QListView* ListUnder(const QFontDialog& dialog, const QWidget* edit) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr || edit == nullptr) return nullptr;
  const int index = grid->indexOf(edit);
  if (index < 0) return nullptr;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  QLayoutItem* below = grid->itemAtPosition(row + rowSpan, column);
  return below != nullptr ? qobject_cast<QListView*>(below->widget()) : nullptr;
}

bool OfferedSize(const QString& text) {
  bool number = false;
  const int points = text.toInt(&number);
  return number && points >= kMinPlaylistFontPoints && points <= kMaxPlaylistFontPoints;
}

// The dialog refills the size list for every face and style it shows; the
// sizes outside 8..18 are hidden each time, so the rows, and the dialog's
// own index of the current size, stay as the dialog made them.
void HideUnofferedSizes(QListView& sizes) {
  const QAbstractItemModel* model = sizes.model();
  for (int row = 0; row < model->rowCount(); ++row)
    sizes.setRowHidden(row, !OfferedSize(model->index(row, 0).data().toString()));
}

// A size typed outside the list is held to 8..18 when it is taken
// (PlaylistFontChoice).
void LimitSizes(QFontDialog& dialog) {
  QListView* sizes = ListUnder(dialog, SizeEdit(dialog));
  if (sizes == nullptr) return;
  QObject::connect(sizes->model(), &QAbstractItemModel::modelReset, sizes, [sizes] { HideUnofferedSizes(*sizes); });
  HideUnofferedSizes(*sizes);
}

// The dialog's family list: the list in the grid's first column.
QListView* FamilyList(const QFontDialog& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return nullptr;
  for (QListView* list : dialog.findChildren<QListView*>(Qt::FindDirectChildrenOnly)) {
    const int index = grid->indexOf(list);
    if (index < 0) continue;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    if (column == 0) return list;
  }
  return nullptr;
}

// As with the sizes, the symbol faces are hidden each time the dialog fills
// the list, so its rows stay as the dialog counts them.
void HideSymbolFaces(QListView& families) {
  const QAbstractItemModel* model = families.model();
  for (int row = 0; row < model->rowCount(); ++row)
    families.setRowHidden(row, IsSymbolFont(model->index(row, 0).data().toString()));
}

// The dialog still selects a hidden row where it is asked to (a symbol face
// given as the starting font, a name typed into the list): the selection
// moves on to the nearest face offered.
void KeepOffTheHiddenFaces(QListView& families, const QModelIndex& current) {
  if (!current.isValid() || !families.isRowHidden(current.row())) return;
  const int rows = families.model()->rowCount();
  for (int distance = 1; distance < rows; ++distance) {
    for (const int row : {current.row() + distance, current.row() - distance}) {
      if (row < 0 || row >= rows || families.isRowHidden(row)) continue;
      families.setCurrentIndex(families.model()->index(row, 0));
      return;
    }
  }
}

// The writing system "Symbol" would list nothing but symbol faces; its item
// is disabled, and the others keep their places, which the dialog counts by.
void DisableSymbolWritingSystem(const QFontDialog& dialog) {
  for (QComboBox* systems : dialog.findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
    auto* items = qobject_cast<QStandardItemModel*>(systems->model());
    const int symbol = static_cast<int>(QFontDatabase::Symbol);
    if (items == nullptr || systems->itemText(symbol) != QFontDatabase::writingSystemName(QFontDatabase::Symbol))
      continue;
    if (QStandardItem* item = items->item(symbol)) item->setEnabled(false);
  }
}

void LeaveOutSymbolFaces(QFontDialog& dialog) {
  DisableSymbolWritingSystem(dialog);
  QListView* families = FamilyList(dialog);
  if (families == nullptr) return;
  QObject::connect(families->model(), &QAbstractItemModel::modelReset, families,
                   [families] { HideSymbolFaces(*families); });
  QObject::connect(families->selectionModel(), &QItemSelectionModel::currentChanged, families,
                   [families](const QModelIndex& current) { KeepOffTheHiddenFaces(*families, current); });
  HideSymbolFaces(*families);
  KeepOffTheHiddenFaces(*families, families->currentIndex());
}

void HideEffects(QFontDialog& dialog) {
  QLineEdit* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    if (group->findChildren<QCheckBox*>().isEmpty()) continue;
    group->hide();
  }
  if (sample == nullptr) return;
  // The sample shared its rows with the effects, which gave it its height;
  // alone it needs room for the text at the largest size offered.
  QFont largest = dialog.font();
  largest.setPointSize(kMaxPlaylistFontPoints);
  const int frame = sample->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sample);
  sample->setMinimumHeight(QFontMetrics(largest).height() + 2 * frame + 4);
}

}  // namespace

bool IsSymbolFont(const QString& family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

int FontPoints(const QFont& font, double dpi) {
  if (font.pointSize() > 0) return font.pointSize();
  if (font.pixelSize() > 0 && dpi > 0) return qRound(font.pixelSize() * 72.0 / dpi);
  return 0;
}

QFont PlaylistFontChoice(const QFont& font, double dpi) {
  QFont choice = font;
  choice.setPointSize(std::clamp(FontPoints(font, dpi), kMinPlaylistFontPoints, kMaxPlaylistFontPoints));
  choice.setUnderline(false);
  choice.setStrikeOut(false);
  return choice;
}

QFont PlaylistFontPreset(const QFont& shown, double dpi) {
  const QFontInfo real(shown);
  QFont preset = shown;
  preset.setFamily(real.family());
  preset.setStyleName(real.styleName());
  return PlaylistFontChoice(preset, dpi);
}

void SetUpPlaylistFontDialog(QFontDialog& dialog) {
  dialog.setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
  HideEffects(dialog);
  LimitSizes(dialog);
  LeaveOutSymbolFaces(dialog);
}

void WritePlaylistFont(const QFont& font) {
  WriteRegStr(RegKey, val::FNTN, font.family());
  WriteRegStr(RegKey, val::FNTS, IntToStrS(font.pointSize()));
  WriteRegStr(RegKey, val::FNTB, BoolToStr01(font.bold()));
}

}  // namespace zefo
