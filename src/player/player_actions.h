// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The QActions of the main menu, the tray menu and the tool bar, made from
// the item table, with the menus and the tool bar built over them. A trigger
// of any of them is reported as the command it stands for.

#include "player/player_commands.h"
#include "player/player_menu_table.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace zefo {

// The picture of the shared image list with the given index.
using ImageProvider = std::function<QIcon(int index)>;

class PlayerActions : public QObject {
  Q_OBJECT

 public:
  // The main menu's actions belong to `window`, so that their shortcuts act
  // only while that window is active.
  PlayerActions(QWidget* window, ImageProvider images);

  void BuildMainBar(QMenuBar* bar);
  void BuildPopupMenu(QMenu* menu);
  void BuildToolBar(QToolBar* bar);

  // The item or button of that name (MenuItemRow::name, ToolButtonRow::name).
  QAction* Action(const QString& name) const;
  QMenu* Menu(const QString& name) const;
  QIcon Image(int index) const;

  // The Play/Pause item and button show the play state's picture.
  void SetPlayImage(int imageIndex);
  // The Play/Pause item shows the play state's caption, and screen readers
  // hear it as the button's name.
  void SetPlayCaption(const QString& caption);

 signals:
  void command(zefo::PlayerCommand command);

 private:
  QAction* MakeAction(const MenuItemRow& item, QObject* owner);

  QWidget* window_;
  ImageProvider images_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QToolButton*> buttons_;
};

}  // namespace zefo
