// SPDX-License-Identifier: GPL-3.0-or-later
// Every item of the main menu, the tray menu and the tool bar: caption,
// shortcut, picture and the handler it runs.

#include "test_env.h"
#include "dialogs/opt_window.h"
#include "widgets/pictures.h"
#include "player/player_actions.h"
#include "player/player_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace zefo {
namespace {

using C = PlayerCommand;
// Stands for no picture: such an item's action must have a null icon. The tables use picture
// numbers from 0 up, so -1 cannot clash with one.
constexpr int kNone = -1;

// One expected action. The name is the action's object name, the caption is UTF-8, and an empty
// shortcut equals an action without one. The command None marks an item that only switches its own
// check mark and sends nothing.
struct Item {
  const char* name;  // "-" for a separator
  const char* caption;
  const char* shortcut;
  int image;
  C command;
};

// ExpectItems recognises a separator by the name alone and does not look at the other fields.
const Item kSep{"-", "", "", kNone, C::None};

struct Menu {
  const char* name;
  const char* caption;
  std::vector<Item> items;
};

// Menus and items are matched by position, not looked up by name, so the order here is the order
// on screen: N7 stands between N1 and N3. A new, moved or removed menu item has to be changed here
// as well.
const std::vector<Menu> kMainBar = {
    {"N1", "Плейер",
     {{"Options", "Настройки", "", 8, C::xOptShowClick},
      {"ShowPL", "Список вкл/выкл.", "Ctrl+Alt+L", 11, C::xShowPLClick},
      kSep,
      {"ExitZefo", "Выход", "F12", 9, C::ExitZefoClick}}},
    {"N7", "Список",
     {{"ClearPL", "Очистить", "Ctrl+Del", kNone, C::ClearPLClick},
      {"SavePL", "Сохранить...", "F2", kNone, C::SavePLClick},
      {"LoadPL", "Загрузить...", "F3", kNone, C::LoadPLClick},
      {"SortPL", "Сортировать", "Ctrl+L", kNone, C::SortPLClick},
      kSep,
      {"AddFile", "Добавить файл", "Ins", 5, C::xAddFileClick},
      {"AddFolder", "Добавить папку", "Shift+Ins", 6, C::xAddFolderClick},
      kSep,
      {"DelSelected", "Удалить выделенное", "Del", kNone, C::DelSelectedClick},
      {"DelOther", "Удалить остальное", "Shift+Del", kNone, C::DelOtherClick},
      {"ShaToUp", "Сдвинуть вверх", "Ctrl+A", kNone, C::ShaToUpClick},
      {"ShaToDown", "Сдвинуть вниз", "Ctrl+Z", kNone, C::ShaToDownClick},
      kSep,
      {"TagEdShow", "Редактор тегов", "Ctrl+Q", 10, C::xTagEdShowClick}}},
    {"N3", "Аудио",
     {{"PlayOrPause", "Играть", "F5", 0, C::xPlayOrPauseClick},
      {"StopMusic", "Стоп", "F4", 2, C::xStopClick},
      kSep,
      {"GoNext", "Вперёд", "Ctrl+S", 4, C::xGoNextClick},
      {"GoBack", "Назад", "Ctrl+X", 3, C::xGoBackClick},
      kSep,
      {"AutoRepeat", "Автоповтор", "Ctrl+R", kNone, C::None},
      {"MixPL", "Случайно", "Ctrl+M", kNone, C::None},
      kSep,
      {"AudireOn", "Точное позиционирование", "F8", kNone, C::AudireOnClick}}},
};

// These are actions of their own, with other names and captions, that send the same commands as
// the main menu: PrevIs and GoBack both send xGoBackClick. Only the main menu's actions carry the
// keys; Qt treats one key on two active actions as ambiguous and runs neither.
const std::vector<Item> kPopup = {
    {"ShowApp", "Показать", "", kNone, C::ShowAppClick},
    {"HideApp", "Скрыть", "", kNone, C::HideAppClick},
    kSep,
    {"PlayPLMu", "Играть список...", "", kNone, C::PlayPLMuClick},
    {"PlayFld", "Играть папку...", "", kNone, C::PlayFldClick},
    {"PrevIs", "Предыдущая песня", "", 3, C::xGoBackClick},
    {"NextIs", "Следующая песня", "", 4, C::xGoNextClick},
    {"StopMu", "Музыка - стоп", "", 2, C::xStopClick},
    {"tPlayPause", "Музыка - играть/пауза", "", kNone, C::xPlayOrPauseClick},
    kSep,
    {"tOptShow", "Настройки", "", 8, C::xOptShowClick},
    {"popUpExit", "Выход", "", 9, C::ExitZefoClick},
};

// The buttons reuse the main menu's picture numbers, such as 5 for adding a file, but their
// actions have no text.
const std::vector<Item> kToolBar = {
    {"xPlayOrPause", "", "", 0, C::xPlayOrPauseClick},
    {"xStop", "", "", 2, C::xStopClick},
    {"xGoBack", "", "", 3, C::xGoBackClick},
    {"xGoNext", "", "", 4, C::xGoNextClick},
    kSep,
    {"xAddFile", "", "", 5, C::xAddFileClick},
    {"xAddFolder", "", "", 6, C::xAddFolderClick},
    kSep,
    {"xShowPL", "", "", 11, C::xShowPLClick},
    kSep,
    {"xTagEdShow", "", "", 10, C::xTagEdShowClick},
    {"xOptShow", "", "", 8, C::xOptShowClick},
    kSep,
    {"xExitMe", "", "", 9, C::ExitZefoClick},
};

// QIcon has no comparison of its own, so two icons are compared by the pixels they give at size
// 16.
QImage Rendered(const QIcon& icon) { return icon.pixmap(16).toImage(); }

// The menus, the tool bar and their actions exist once the window is constructed, so the fixture
// neither calls FormCreate nor shows the window. Triggering an action ends in commands_ instead of
// a handler, which lets the tests run even the exit and the dialog items.
class PlayerMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opt_ = std::make_unique<TOpt>();
    player_ = std::make_unique<TDarvPlayer>(*core_, *opt_);
    // Only the command is recorded; no handler runs.
    QObject::disconnect(player_->findChild<PlayerActions*>(), &PlayerActions::command, player_.get(), nullptr);
    // Each emission is appended, so an action that sent its command twice would show up as two
    // entries.
    QObject::connect(player_->findChild<PlayerActions*>(), &PlayerActions::command, [this](C c) { commands_.push_back(c); });
  }

  // Checks the actions of `actions` (separators included) against `expected`.
  void ExpectItems(const QList<QAction*>& actions, const std::vector<Item>& expected, const char* where) {
    // The loop indexes the actions by the table's length, so a difference in size must stop here.
    // It leaves only this function; the caller goes on to its next menu.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size())) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Item& item = expected[i];
      QAction* action = actions[static_cast<qsizetype>(i)];
      // Adds the menu and the item to every failure message below, since the same checks run for
      // each row.
      SCOPED_TRACE(std::string(where) + " / " + item.name);
      if (std::string(item.name) == "-") {
        EXPECT_TRUE(action->isSeparator());
        continue;
      }
      EXPECT_EQ(action->objectName(), item.name);
      EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
      EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
      if (*item.shortcut != '\0') {
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
      }
      if (item.image == kNone) {
        EXPECT_TRUE(action->icon().isNull());
      } else {
        EXPECT_EQ(Rendered(action->icon()), Rendered(Picture(item.image)));
      }
      // What the previous item sent is dropped, so the count after the trigger belongs to this
      // item alone.
      commands_.clear();
      const bool checked = action->isChecked();
      action->trigger();
      // AutoRepeat, for example, must flip its check mark and send nothing. The flipped state is
      // not put back, which is why the mark is compared with its value before the trigger and not
      // with a fixed one.
      if (item.command == C::None) {
        EXPECT_TRUE(commands_.empty());
        EXPECT_TRUE(action->isCheckable());
        EXPECT_NE(action->isChecked(), checked);
      } else {
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(commands_.size(), 1u);
        EXPECT_EQ(commands_.front(), item.command);
        // Qt flips a checkable action when it is triggered, so an item that sends a command must
        // not have been made checkable.
        EXPECT_EQ(action->isChecked(), checked);
      }
    }
  }

  // Members are destroyed in reverse order, so the window goes before the options and the core it
  // was constructed with.
  std::unique_ptr<PlayerCore> core_ = std::make_unique<PlayerCore>();
  std::unique_ptr<TOpt> opt_;
  std::unique_ptr<TDarvPlayer> player_;
  std::vector<C> commands_;
};

TEST_F(PlayerMenuTest, MainBarHoldsEveryItem) {
  const QList<QAction*> menus = player_->menuBar()->actions();
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(kMainBar.size()));
  for (std::size_t m = 0; m < kMainBar.size(); ++m) {
    QMenu* menu = menus[static_cast<qsizetype>(m)]->menu();
    // An entry placed directly on the bar without a submenu has a null menu, and the lines below
    // dereference it.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), kMainBar[m].name);
    EXPECT_EQ(menu->title(), QString::fromUtf8(kMainBar[m].caption));
    ExpectItems(menu->actions(), kMainBar[m].items, kMainBar[m].name);
  }
  // "Загрузить..." is drawn bold as the list menu's default item.
  EXPECT_EQ(test::Child<QMenu>(*player_, "N7")->defaultAction(), test::Child<QAction>(*player_, "LoadPL"));
  // The shortcuts belong to the player window.
  EXPECT_TRUE(player_->actions().contains(test::Child<QAction>(*player_, "ExitZefo")));
}

TEST_F(PlayerMenuTest, TrayMenuHoldsEveryItemWithoutShortcuts) {
  QMenu* popup = test::Child<QMenu>(*player_, "xPopupMenu");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->defaultAction(), test::Child<QAction>(*player_, "ShowApp"));
  // The shortcuts in kPopup are all empty, so this comparison is also what proves that the tray
  // menu has none.
  ExpectItems(popup->actions(), kPopup, "xPopupMenu");
}

TEST_F(PlayerMenuTest, ToolBarButtonsInOrderWithoutCaptions) {
  QToolBar* bar = test::Child<QToolBar>(*player_, "Toolz");
  ExpectItems(bar->actions(), kToolBar, "Toolz");
  for (QAction* action : bar->actions()) {
    if (action->isSeparator()) continue;
    // The cast gives null when the bar shows the action with another kind of widget, so the check
    // after it guards the button's properties.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), 23) << action->objectName().toStdString();
    // Qt falls back to an action's text for its tool tip, so the empty tip goes with the empty
    // caption checked above.
    EXPECT_TRUE(button->toolTip().isEmpty()) << action->objectName().toStdString();
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
  }
}

}  // namespace
}  // namespace zefo
