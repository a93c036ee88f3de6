// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the player window's main menu, tool bar and tray menu hold, item by
// item: the single description the windows are built from.

#include "widgets/pictures.h"
#include "player/player_commands.h"

#include <QList>
#include <QString>

namespace zefo {

// No picture (the images themselves are the indexes of pictures.h).
inline constexpr int kNoPicture = -1;

struct MenuItemRow {
  QString name;      // empty for a separator
  QString caption;
  QString shortcut;  // QKeySequence's portable text; empty for none
  int image = kNoPicture;
  PlayerCommand command = PlayerCommand::None;
  bool checkable = false;
  bool isDefault = false;  // drawn bold as the menu's default item

  bool IsSeparator() const { return name.isEmpty(); }
};

struct MenuRow {
  QString name;
  QString caption;
  QList<MenuItemRow> items;
};

struct ToolButtonRow {
  QString name;  // empty for a separator
  int image = kNoPicture;
  PlayerCommand command = PlayerCommand::None;
  // Told to screen readers only, never shown: the caption of the main menu's
  // item with the same command, and how the button is used where the
  // caption does not say it.
  QString caption;
  QString description;

  bool IsSeparator() const { return name.isEmpty(); }
};

// MainBar: the menus "Плейер", "Список" and "Аудио".
const QList<MenuRow>& MainBarTable();
// xPopupMenu, the tray icon's menu.
const QList<MenuItemRow>& PopupMenuTable();
// Toolz, left to right.
const QList<ToolButtonRow>& ToolBarTable();
// The caption of MainBar's item that runs `command`; empty when none does.
QString MainBarCaption(PlayerCommand command);

}  // namespace zefo
