// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_actions.h"

#include "player/player_control_texts.h"
#include "widgets/action_accessible.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace zefo {

namespace {
// Turns the rows of the menu and tool bar tables into QActions and reports their triggers through
// one command signal. Each Build function walks its table, makes an action for a row that is not a
// separator and files it in actions_ under the row's name, with menus and buttons in hashes of
// their own. SetPlayImage and SetPlayCaption find their targets by those names, so they change
// nothing until the matching bar is built. The menus and the tool bar share actions_, so a
// repeated name would replace the earlier entry.
constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;
}  // namespace

PlayerActions::PlayerActions(QWidget* window, ImageProvider images)
    : QObject(window), window_(window), images_(std::move(images)) {}

// A negative index gives an empty icon without asking the provider. The test of images_ matters
// too, since calling an empty std::function throws.
QIcon PlayerActions::Image(int index) const {
  if (index < 0 || !images_) return {};
  return images_(index);
}

// The owner becomes the QObject parent and so decides how long the action lives: the window for
// main menu items, the menu itself for popup items.
QAction* PlayerActions::MakeAction(const MenuItemRow& item, QObject* owner) {
  auto* action = new QAction(item.caption, owner);
  action->setObjectName(item.name);
  action->setIcon(Image(item.image));
  // Setting this explicitly, even to true, overrides the application-wide choice of hiding icons
  // in menus.
  action->setIconVisibleInMenu(item.image != kNoPicture);
  if (!item.shortcut.isEmpty()) {
    // The tables spell keys in the portable form, such as "Ctrl+Del"; native text would be read by
    // the platform's own key names.
    action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  action->setCheckable(item.checkable);
  const PlayerCommand cmd = item.command;
  // A checkable row with None, such as AutoRepeat, reaches neither connect: Qt's own toggle stands
  // and no command is sent.
  if (item.checkable && cmd != PlayerCommand::None) {
    // The command decides the check mark itself; the click does not toggle it.
    connect(action, &QAction::triggered, this, [this, action, cmd](bool checked) {
      // Qt has already flipped the mark when triggered arrives, so an unchecked item comes in with
      // true and is put back to false here. This must come before the emit, or it would undo a
      // mark set by the command's handler. setChecked does not emit triggered, so this does not
      // recurse.
      action->setChecked(!checked);
      emit command(cmd);
    });
  } else if (cmd != PlayerCommand::None) {
    connect(action, &QAction::triggered, this, [this, cmd] { emit command(cmd); });
  }
  actions_.insert(item.name, action);
  return action;
}

void PlayerActions::BuildMainBar(QMenuBar* bar) {
  for (const MenuRow& row : MainBarTable()) {
    QMenu* menu = bar->addMenu(row.caption);
    menu->setObjectName(row.name);
    menus_.insert(row.name, menu);
    for (const MenuItemRow& item : row.items) {
      if (item.IsSeparator()) {
        menu->addSeparator();
        continue;
      }
      QAction* action = MakeAction(item, window_);
      menu->addAction(action);
      // The menu is a window of its own; the shortcut must count as the player's.
      window_->addAction(action);
      if (item.isDefault) menu->setDefaultAction(action);
    }
  }
}

// Unlike in BuildMainBar, the actions are not added to the window: the popup rows carry no
// shortcuts that would need it.
void PlayerActions::BuildPopupMenu(QMenu* menu) {
  menu->setObjectName(QStringLiteral("xPopupMenu"));
  menus_.insert(menu->objectName(), menu);
  for (const MenuItemRow& item : PopupMenuTable()) {
    if (item.IsSeparator()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = MakeAction(item, menu);
    menu->addAction(action);
    if (item.isDefault) menu->setDefaultAction(action);
  }
}

void PlayerActions::BuildToolBar(QToolBar* bar) {
  bar->setObjectName(QStringLiteral("Toolz"));
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QToolButton* last = nullptr;
  for (const ToolButtonRow& row : ToolBarTable()) {
    if (row.IsSeparator()) {
      bar->addSeparator();
      continue;
    }
    // No caption and no tooltip on the buttons: an action without text.
    auto* action = new QAction(bar);
    action->setObjectName(row.name);
    action->setIcon(Image(row.image));
    // With no text on the action, the caption is passed on only as an accessible name.
    SetActionAccessibleName(*action, row.caption);
    const PlayerCommand cmd = row.command;
    connect(action, &QAction::triggered, this, [this, cmd] { emit command(cmd); });
    bar->addAction(action);
    // The tool bar creates the button while adding the action, so this lookup has to follow
    // addAction.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
      button->setObjectName(row.name);
      button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
      button->setAutoRaise(true);
      // Tab reaches the button, but a mouse click does not take the focus away from the control
      // that has it.
      button->setFocusPolicy(Qt::TabFocus);
      button->setAccessibleName(row.caption);
      button->setAccessibleDescription(row.description);
      buttons_.insert(row.name, button);
      last = button;
    }
    actions_.insert(row.name, action);
  }
  // The button for the buttons that do not fit: Tab reaches it after them.
  if (auto* more = bar->findChild<QToolButton*>(QLatin1String(kToolBarExtension), Qt::FindDirectChildrenOnly)) {
    more->setFocusPolicy(Qt::TabFocus);
    // Without a last button there is nothing to chain to, and the tab order stays as Qt made it.
    if (last != nullptr) QWidget::setTabOrder(last, more);
  }
}

// An unknown name, or one whose bar is not built yet, gives null, so callers must check.
QAction* PlayerActions::Action(const QString& name) const { return actions_.value(name, nullptr); }

QMenu* PlayerActions::Menu(const QString& name) const { return menus_.value(name, nullptr); }

// The tool button draws its action's icon, so changing the two actions covers both the main menu
// item and the button. The tray's tPlayPause is left alone.
void PlayerActions::SetPlayImage(int imageIndex) {
  const QIcon icon = Image(imageIndex);
  for (const char* name : {"PlayOrPause", "xPlayOrPause"})
    if (QAction* action = Action(QString::fromLatin1(name))) action->setIcon(icon);
}

// Only the menu item gets visible text. The tool bar action must stay without text, so the caption
// goes to the accessible names of the action and of the button, which BuildToolBar named
// separately.
void PlayerActions::SetPlayCaption(const QString& caption) {
  if (QAction* action = Action(QStringLiteral("PlayOrPause"))) action->setText(caption);
  if (QAction* action = Action(QStringLiteral("xPlayOrPause"))) SetActionAccessibleName(*action, caption);
  if (QToolButton* button = buttons_.value(QStringLiteral("xPlayOrPause"))) button->setAccessibleName(caption);
}

}  // namespace zefo
