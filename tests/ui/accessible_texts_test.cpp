// SPDX-License-Identifier: GPL-3.0-or-later
// What Qt's accessibility gives screen readers of the five windows, read
// through QAccessibleInterface offscreen: names, descriptions, the sliders'
// values and words, the tool bar's menu for the buttons that do not fit, and
// the tab order.

#include "test_env.h"
#include "dialogs/audire_window.h"
#include "dialogs/dialog_control_texts.h"
#include "dialogs/opt_window.h"
#include "dialogs/splash_window.h"
#include "dialogs/tag_edit_window.h"
#include "player/player_actions.h"
#include "player/player_control_texts.h"
#include "player/player_menu_table.h"
#include "player/player_window.h"
#include "widgets/slider_reading.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace zefo {
namespace {

// Qt keeps the interface in its cache and owns it, so callers must not delete it.
QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(iface, nullptr);
  return iface;
}

// Asks the interface, not the widget's property, so that texts computed on request are covered
// too.
QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }
QString Description(QObject* object) { return Accessible(object)->text(QAccessible::Description); }

// Null for an object that has no value to report, which fails the test.
QAccessibleValueInterface* Value(QObject* object) {
  QAccessibleValueInterface* value = Accessible(object)->valueInterface();
  EXPECT_NE(value, nullptr);
  return value;
}

// The focusable objects of the window's accessible tree, as a screen reader
// walks it, that have no name.
void CollectUnnamed(QAccessibleInterface* iface, const QString& path, QStringList& unnamed) {
  // A name of nothing but spaces counts as missing. The entry gives the window's name, the child
  // indexes on the way down and the object's name, such as "window/2/0/button", so an object
  // without a name can still be found.
  if (iface->state().focusable && iface->text(QAccessible::Name).trimmed().isEmpty())
    unnamed.append(path + QLatin1Char('/') + (iface->object() ? iface->object()->objectName() : QString()));
  for (int i = 0; i < iface->childCount(); ++i)
    if (QAccessibleInterface* child = iface->child(i))
      CollectUnnamed(child, path + QLatin1Char('/') + QString::number(i), unnamed);
}

QStringList Unnamed(QWidget& window) {
  QStringList unnamed;
  CollectUnnamed(Accessible(&window), window.objectName(), unnamed);
  return unnamed;
}

// The object names of `order` in the order Tab visits them from the first.
QStringList FocusChain(QWidget& window, const QStringList& order) {
  QStringList seen;
  // `order` must not be empty, and its first name must belong to a child of the window: the walk
  // starts there.
  QWidget* start = window.findChild<QWidget*>(order.first());
  QWidget* widget = start;
  // Qt links the widgets of a window in a ring, so the walk ends when it is back at the start. The
  // ring also holds widgets that are not in `order`, such as inner parts of controls; these are
  // passed over.
  do {
    if (order.contains(widget->objectName()) && !seen.contains(widget->objectName())) seen.append(widget->objectName());
    widget = widget->nextInFocusChain();
  } while (widget != start && widget != nullptr);
  return seen;
}

// The player window is built on the core and the settings window by reference, so both are
// declared before it and outlive it. The other three windows need nothing from them. No test shows
// a window unless it needs the layout.
class AccessibleTextsTest : public ::testing::Test {
 protected:
  std::unique_ptr<PlayerCore> core_ = std::make_unique<PlayerCore>();
  std::unique_ptr<TOpt> opt_ = std::make_unique<TOpt>();
  std::unique_ptr<TDarvPlayer> player_ = std::make_unique<TDarvPlayer>(*core_, *opt_);
  TTagEdit tagEdit_;
  TAudire audire_;
  TSplash splash_;

  QToolButton* Button(const char* name) { return test::Child<QToolButton>(*player_, QString::fromLatin1(name)); }
  QSlider* Slider(QWidget& window, const char* name) {
    return test::Child<QSlider>(window, QString::fromLatin1(name));
  }
};

TEST_F(AccessibleTextsTest, EveryRowNamesAControlOfItsWindow) {
  struct Case {
    QWidget* window;
    const QList<AccessibleText>* texts;
    const QStringList* order;
  };
  // Stands for the player window, for which no tab order is applied here. The cases hold pointers,
  // so the list has to outlive the loop.
  const QStringList none;
  for (const Case& c : {Case{player_.get(), &PlayerControlTexts(), &none}, Case{opt_.get(), &OptControlTexts(), &OptTabOrder()},
                        Case{&tagEdit_, &TagEditControlTexts(), &TagEditTabOrder()},
                        Case{&audire_, &AudireControlTexts(), &AudireTabOrder()}}) {
    SCOPED_TRACE(c.window->metaObject()->className());
    // An empty list back means no row is left without its control; the lookup by object name below
    // relies on that.
    EXPECT_EQ(ApplyAccessibleTexts(*c.window, *c.texts), QStringList());
    EXPECT_EQ(ApplyTabOrder(*c.window, *c.order), QStringList());
    for (const AccessibleText& text : *c.texts) {
      QWidget* control = c.window->findChild<QWidget*>(text.object);
      // A row may give only a name or only a description; the text left empty is not checked.
      if (!text.name.isEmpty()) {
        EXPECT_EQ(control->accessibleName(), text.name);
      }
      if (!text.description.isEmpty()) {
        EXPECT_EQ(control->accessibleDescription(), text.description);
      }
    }
  }
}

TEST_F(AccessibleTextsTest, EveryFocusableControlOfTheFiveWindowsHasAName) {
  // The list's type is spelled out because the pointers are of different window classes, from
  // which no common type would be deduced.
  for (QWidget* window : std::initializer_list<QWidget*>{player_.get(), opt_.get(), &tagEdit_, &audire_, &splash_}) {
    SCOPED_TRACE(window->metaObject()->className());
    // Comparing with an empty list, instead of counting, makes a failure print the path of each
    // unnamed control.
    EXPECT_EQ(Unnamed(*window), QStringList());
  }
}

TEST_F(AccessibleTextsTest, ToolBarButtonsAreNamedAsTheirMenuItems) {
  struct Case {
    const char* button;
    const char* name;
    const char* description;
  };
  const Case cases[] = {
      {"xPlayOrPause", "Играть", ""},
      {"xStop", "Стоп", ""},
      {"xGoBack", "Назад", "Предыдущая песня"},
      {"xGoNext", "Вперёд", "Следующая песня"},
      {"xAddFile", "Добавить файл", ""},
      {"xAddFolder", "Добавить папку", ""},
      {"xShowPL", "Список вкл/выкл.", "Показывает или скрывает список песен"},
      {"xTagEdShow", "Редактор тегов", "Открывает тег выбранной песни"},
      {"xOptShow", "Настройки", ""},
      {"xExitMe", "Выход", "Завершает работу проигрывателя"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QToolButton* button = Button(c.button);
    EXPECT_EQ(Name(button), QString::fromUtf8(c.name));
    // An empty description is checked as well: a button whose name says enough must not read out
    // anything more.
    EXPECT_EQ(Description(button), QString::fromUtf8(c.description));
    // Still no caption and no tooltip on the button itself.
    EXPECT_TRUE(button->text().isEmpty());
    // With both empty, the name heard can come only from the accessible text.
    EXPECT_TRUE(button->toolTip().isEmpty());
  }
  // Ties the whole table to the menu, beyond the buttons listed above: a caption changed in one
  // place only fails here. Separators have no caption to compare.
  for (const ToolButtonRow& row : ToolBarTable()) {
    if (!row.IsSeparator()) {
      EXPECT_EQ(row.caption, MainBarCaption(row.command)) << row.name.toStdString();
    }
  }
  EXPECT_EQ(MainBarCaption(PlayerCommand::None), QString());
}

TEST_F(AccessibleTextsTest, PlayButtonIsNamedByThePlayState) {
  auto* actions = player_->findChild<PlayerActions*>();
  // One call has to reach both the name of the button and the text of the menu action.
  actions->SetPlayCaption(QStringLiteral("Пауза"));
  EXPECT_EQ(Name(Button("xPlayOrPause")), QStringLiteral("Пауза"));
  EXPECT_EQ(actions->Action(QStringLiteral("PlayOrPause"))->text(), QStringLiteral("Пауза"));
  // And back again, so a name that is set once and then kept would fail.
  actions->SetPlayCaption(QStringLiteral("Играть"));
  EXPECT_EQ(Name(Button("xPlayOrPause")), QStringLiteral("Играть"));
}

TEST_F(AccessibleTextsTest, VolumeReadsPerCentWithTheTopFull) {
  QSlider* volu = Slider(*player_, "Volu");
  TrackBar& bar = core_->Playback().VolumeBar();
  // The bar counts from the top, where the volume is full, so the reading is mirrored: 100 - 20 =
  // 80.
  bar.SetPosition(20);
  EXPECT_EQ(Value(volu)->currentValue().toInt(), 80);
  EXPECT_EQ(Value(volu)->minimumValue().toInt(), 0);
  EXPECT_EQ(Value(volu)->maximumValue().toInt(), 100);
  EXPECT_EQ(Description(volu), QStringLiteral("80 %"));
  // The value is available as text as well, and there too with the per cent sign instead of the
  // bare number.
  EXPECT_EQ(Accessible(volu)->text(QAccessible::Value), QStringLiteral("80 %"));
  // A screen reader setting 55 % puts the bar 45 down from the top.
  Value(volu)->setCurrentValue(55);
  // The same mirroring the other way: 100 - 55 = 45.
  EXPECT_EQ(bar.Position(), 45);
  EXPECT_EQ(Description(volu), QStringLiteral("55 %"));
  bar.SetPosition(0);
  EXPECT_EQ(Description(volu), QStringLiteral("100 %"));
}

TEST_F(AccessibleTextsTest, PositionReadsElapsedOfLengthOrStopped) {
  QSlider* poz = Slider(*player_, "Poz");
  const QString hint = QStringLiteral(
      "Нажатие ставит песню на паузу, перемещение во время паузы переходит к другому месту");
  // Nothing plays at first: the bar is disabled.
  EXPECT_EQ(Description(poz), QStringLiteral("Проигрыватель остановлен. ") + hint);
  TrackBar& bar = core_->Playback().PositionBar();
  // Enabling the bar is what changes the words from the stopped notice to the times.
  bar.SetEnabled(true);
  // 6005 seconds are 100 minutes and 5 seconds: minutes run on past 59 and are not turned into
  // hours.
  bar.SetMaximum(6005);
  bar.SetPosition(75);
  EXPECT_EQ(Description(poz), QStringLiteral("01:15 из 100:05. ") + hint);
  // Seconds as they are, not mirrored as the volume is.
  EXPECT_EQ(Value(poz)->currentValue().toInt(), 75);
  EXPECT_EQ(Value(poz)->maximumValue().toInt(), 6005);
  EXPECT_EQ(Name(poz), QStringLiteral("Позиция"));
}

TEST_F(AccessibleTextsTest, BufferBarReadsItsLength) {
  QSlider* bassBuf = Slider(*opt_, "BASSBuf");
  EXPECT_EQ(Name(bassBuf), QStringLiteral("Размер буфера потока"));
  EXPECT_EQ(Description(bassBuf),
            QStringLiteral("2000 мс. Учитывается только после полного перезапуска проигрывателя"));
  Value(bassBuf)->setCurrentValue(10);
  // Set through the interface without mirroring: 10 arrives as 10.
  EXPECT_EQ(bassBuf->value(), 10);
  // Only the start is compared, as the hint about the restart follows the number.
  EXPECT_TRUE(Description(bassBuf).startsWith(QStringLiteral("5000 мс.")));
}

TEST_F(AccessibleTextsTest, ToolBarMenuForButtonsThatDoNotFitReadsThemByName) {
  player_->show();
  // Too narrow for all the buttons, so the tool bar moves the last ones into its extension menu.
  player_->resize(150, TDarvPlayer::kDesignSize.height());
  auto* more = test::Child<QToolButton>(*player_, QString::fromLatin1(kToolBarExtension));
  // The layout and the menu may be ready only after events have been handled, hence the wait
  // instead of a direct check.
  ASSERT_TRUE(QTest::qWaitFor([more] { return more->isVisible() && more->menu() && !more->menu()->actions().isEmpty(); }));
  EXPECT_EQ(Name(more), QStringLiteral("Другие кнопки"));
  EXPECT_EQ(more->focusPolicy(), Qt::TabFocus);
  QAccessibleInterface* menu = Accessible(more->menu());
  // One accessible child for each action, separators included; the indexes used below rest on
  // this.
  ASSERT_EQ(menu->childCount(), more->menu()->actions().size());
  QStringList heard;
  for (int i = 0; i < menu->childCount(); ++i) {
    QAccessibleInterface* item = menu->child(i);
    if (item->role() == QAccessible::Separator) continue;
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_TRUE(item->state().focusable);
    heard.append(item->text(QAccessible::Name));
  }
  ASSERT_FALSE(heard.isEmpty());
  EXPECT_EQ(heard.last(), QStringLiteral("Выход"));
  // No entry may be heard as an empty name.
  EXPECT_FALSE(heard.contains(QString()));
  // The item's action is the button's: pressing it runs the command.
  QList<PlayerCommand> commands;
  auto* actions = player_->findChild<PlayerActions*>();
  // Cuts the window off from the signal first; otherwise pressing the exit item below would run
  // the real command.
  QObject::disconnect(actions, &PlayerActions::command, player_.get(), nullptr);
  QObject::connect(actions, &PlayerActions::command, [&commands](PlayerCommand c) { commands.append(c); });
  // The last child is the exit item, as the last name heard was "Выход".
  QAccessibleInterface* exit = menu->child(menu->childCount() - 1);
  exit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(commands, QList<PlayerCommand>{PlayerCommand::ExitZefoClick});
}

TEST(SliderReadingTest, TakesOverFromQtsOwnInterfaceAndCanBeReplaced) {
  QSlider slider(Qt::Vertical);
  slider.setRange(0, 100);
  slider.setValue(30);
  // Asking once makes Qt create and cache its own interface before the reading is set, so the
  // lines below show that even a cached one is replaced.
  ASSERT_EQ(Value(&slider)->currentValue().toInt(), 30);  // Qt's own reading
  // `true` mirrors the value within the range: 30 becomes 100 - 30 = 70, and the text function
  // gets the mirrored number.
  SetSliderReading(slider, {true, [](const SliderValue& v) { return QStringLiteral("%1 of %2").arg(v.value).arg(v.maximum); }});
  EXPECT_EQ(Value(&slider)->currentValue().toInt(), 70);
  EXPECT_EQ(Description(&slider), QStringLiteral("70 of 100"));
  slider.setAccessibleDescription(QStringLiteral("Hint"));
  // The widget's own description is not lost but follows the reading after a full stop.
  EXPECT_EQ(Description(&slider), QStringLiteral("70 of 100. Hint"));
  Value(&slider)->setCurrentValue(90.4);
  // 90.4 counts as 90, and mirrored that is 100 - 90 = 10.
  EXPECT_EQ(slider.value(), 10);
  // Without mirroring and without a text function the slider reads as a plain one again: its own
  // value, the hint alone and the bare number.
  SetSliderReading(slider, {false, {}});
  EXPECT_EQ(Value(&slider)->currentValue().toInt(), 10);
  EXPECT_EQ(Description(&slider), QStringLiteral("Hint"));
  EXPECT_EQ(Accessible(&slider)->text(QAccessible::Value), QStringLiteral("10"));
}

TEST_F(AccessibleTextsTest, TabOrderFollowsEachWindowsOrder) {
  EXPECT_EQ(FocusChain(tagEdit_, TagEditTabOrder()), TagEditTabOrder());
  EXPECT_EQ(FocusChain(audire_, AudireTabOrder()), AudireTabOrder());
  EXPECT_EQ(FocusChain(*opt_, OptTabOrder()), OptTabOrder());
  // The player window has no order list of its own to compare with, so it is put together here:
  // playlist, volume, tool bar, the buttons as the table has them, and last the extension button.
  QStringList player = {QStringLiteral("PL"), QStringLiteral("Volu"), QStringLiteral("Toolz")};
  for (const ToolButtonRow& row : ToolBarTable())
    if (!row.IsSeparator()) player.append(row.name);
  player.append(QString::fromLatin1(kToolBarExtension));
  EXPECT_EQ(FocusChain(*player_, player), player);
}

}  // namespace
}  // namespace zefo
