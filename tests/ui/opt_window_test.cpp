// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_env.h"
#include "dialogs/opt_window.h"

#include "fake_player_window.h"
#include "settings/keys.h"
#include "settings/message_box.h"
#include "settings/paths.h"
#include "settings/registry.h"
#include "widgets/bevel.h"
#include "dialogs/buffer_setting.h"
#include "dialogs/credits.h"
#include "dialogs/read_me.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <vector>

namespace zefo {
namespace {

using test::FakePlayerWindow;

// Drives the options window TOpt against a settings key emptied before the test body, with a fake
// player window where the player is involved. Controls are found by object name and changed
// through clicks or setters, and the effect is read back from the widgets, the player window or
// the key. Stored values have to be in place before the code that reads them: the buffer position
// is read on construction, the player settings in ApplyPlayerSettings, which also ties the
// controls to a player window. Text gives the caption of a label, button or group box, and an
// empty string for other widgets.
QString Text(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  return QString();
}

// Store and Stored reach the settings key directly, so a test can prepare values before a TOpt
// exists and check what it wrote without relying on its own reading code.
class OptWindow : public testing::Test {
 protected:
  // Each test starts from an empty settings key, whatever ran before it.
  void SetUp() override {
    DeleteRegKey(RegKey);
    // The key is made again because the tests write into it. A failed assertion here makes the
    // framework skip the test body.
    ASSERT_TRUE(MakeRegKey(RegKey));
  }
  // Puts an empty message presenter back, so that one installed during a test does not carry over
  // into the next.
  void TearDown() override { SetMessagePresenter({}); }

  // ASSERT_TRUE needs a function returning void. A failed write is reported, but it ends only
  // Store and the calling test goes on.
  static void Store(const QString& name, const QString& text) { ASSERT_TRUE(WriteRegStr(RegKey, name, text)); }
  static QString Stored(const QString& name) { return ReadRegStr(RegKey, name); }
};

TEST_F(OptWindow, WindowIsAFixedNonModalDialogWithTheCloseBoxOnly) {
  TOpt opt;
  EXPECT_EQ(opt.windowTitle(), QStringLiteral("Настройки программы"));
  // Equal minimum and maximum sizes are what make the window fixed.
  EXPECT_EQ(opt.minimumSize(), QSize(411, 255));
  EXPECT_EQ(opt.maximumSize(), QSize(411, 255));
  EXPECT_FALSE(opt.isModal());
  const Qt::WindowFlags flags = opt.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(opt.windowIcon().isNull());
  EXPECT_FALSE(opt.isVisible());
}

TEST_F(OptWindow, ControlsSitAtTheirPlacesWithTheirTexts) {
  TOpt opt;
  // A width or height of -1: the control takes the size of its text.
  const struct {
    const char* name;
    QWidget* widget;
    // Places are relative to the control's own parent, as QWidget::geometry gives them. MyExts at
    // 15, 20 is therefore measured inside its group box and not from the corner of the window.
    QRect rect;
    // A null text means that the caption is not compared.
    const char* text;
  } cases[] = {
      {"Pager", test::Child<QTabWidget>(opt, "Pager"), {0, 0, 411, 221}, nullptr},
      {"CloseOpt", test::Child<QPushButton>(opt, "CloseOpt"), {5, 225, 146, 26}, "Закрыть"},
      {"Helper", test::Child<QPushButton>(opt, "Helper"), {265, 225, 146, 26}, "Прочитай меня..."},
      {"SheIcon", test::Child<QLabel>(opt, "SheIcon"), {15, 10, 32, 32}, nullptr},
      {"Label1", test::Child<QLabel>(opt, "Label1"), {60, 20, -1, -1}, "Музыкальный проигрыватель \"Zefo\""},
      {"ToSite", test::Child<QLabel>(opt, "ToSite"), {60, 100, -1, -1}, nullptr},
      {"Label2", test::Child<QLabel>(opt, "Label2"), {10, 130, -1, -1}, "Используем Qt !"},
      {"Label3", test::Child<QLabel>(opt, "Label3"), {280, 130, -1, -1}, "libpulse inside !"},
      {"Label6", test::Child<QLabel>(opt, "Label6"), {5, 160, -1, -1}, nullptr},
      {"PlaylistTypes", test::Child<QGroupBox>(opt, "PlaylistTypes"), {15, 15, 271, 56}, "Типы списков :"},
      {"PLF", test::Child<QCheckBox>(opt, "PLF"), {10, 25, -1, -1}, "Списки имён файлов .PLF"},
      {"FileTypes", test::Child<QGroupBox>(opt, "FileTypes"), {300, 15, 91, 166}, "Типы файлов :"},
      {"MyExts", test::Child<QListWidget>(opt, "MyExts"), {15, 20, 61, 131}, nullptr},
      {"UnselAll", test::Child<QPushButton>(opt, "UnselAll"), {30, 80, 246, 31}, "Отменить всё"},
      {"SelAll", test::Child<QPushButton>(opt, "SelAll"), {30, 115, 246, 31}, "Выделить всё"},
      {"AgreeToAssociate", test::Child<QPushButton>(opt, "AgreeToAssociate"), {30, 150, 246, 31}, "Зарегистрировать"},
      {"Label9", test::Child<QLabel>(opt, "Label9"), {15, 5, -1, -1}, "Настройки движка :"},
      {"Label10", test::Child<QLabel>(opt, "Label10"), {180, 5, -1, -1}, "Настройки окна проигрывателя :"},
      {"Bevel2", test::Child<Bevel>(opt, "Bevel2"), {5, 20, 391, 6}, nullptr},
      {"Bevel1", test::Child<Bevel>(opt, "Bevel1"), {180, 30, 6, 121}, nullptr},
      {"Label11", test::Child<QLabel>(opt, "Label11"), {10, 30, -1, -1}, "+ Размер буфера потока:"},
      {"BASSBuf", test::Child<QSlider>(opt, "BASSBuf"), {15, 45, 106, 18}, nullptr},
      {"BASSBufInd", test::Child<QLabel>(opt, "BASSBufInd"), {125, 48, -1, -1}, "2000 мс"},
      {"PLOn", test::Child<QCheckBox>(opt, "PLOn"), {190, 50, -1, 17}, "Список песен"},
      {"PLFont", test::Child<QPushButton>(opt, "PLFont"), {290, 40, 106, 36}, "Шрифт списка"},
      {"Alph", test::Child<QGroupBox>(opt, "Alph"), {190, 85, 206, 46}, " Прозрачность окон : (Win'2000/XP) "},
      {"IPAlph", test::Child<QCheckBox>(opt, "IPAlph"), {15, 20, -1, 17}, "Плейер"},
      {"IPAlphVal", test::Child<QSlider>(opt, "IPAlphVal"), {80, 20, 116, 16}, nullptr},
      {"Label8", test::Child<QLabel>(opt, "Label8"), {15, 160, -1, -1},
       "Внимание! Значок + означает, что данная настройка учитывается только\n"
       "после полного перезапуска проигрывателя!"},
  };
  for (const auto& c : cases) {
    // Stops the test at a control that was not found, before the lines below use the pointer.
    ASSERT_NE(c.widget, nullptr) << c.name;
    const QRect g = c.widget->geometry();
    // The corner is compared for every row, including those whose width or height is left to the
    // text.
    EXPECT_EQ(g.topLeft(), c.rect.topLeft()) << c.name;
    if (c.rect.width() >= 0) {
      EXPECT_EQ(g.width(), c.rect.width()) << c.name;
    }
    if (c.rect.height() >= 0) {
      EXPECT_EQ(g.height(), c.rect.height()) << c.name;
    }
    if (c.text != nullptr) {
      EXPECT_EQ(Text(c.widget), QString::fromUtf8(c.text)) << c.name;
    }
  }
  EXPECT_EQ(test::Child<Bevel>(opt, "Bevel2")->shape(), Bevel::Shape::TopLine);
  EXPECT_EQ(test::Child<Bevel>(opt, "Bevel1")->shape(), Bevel::Shape::LeftLine);
  // Captions that need more room than designed get it, up to their neighbour.
  EXPECT_GE(test::Child<QCheckBox>(opt, "PLOn")->width(), 91);
  // QRect::right() is x + width - 1. With the check box at 190 and the button at 290, the width
  // may therefore be 91 to 101.
  EXPECT_LE(test::Child<QCheckBox>(opt, "PLOn")->geometry().right(), test::Child<QPushButton>(opt, "PLFont")->x());
  EXPECT_GE(test::Child<QCheckBox>(opt, "IPAlph")->width(), 56);
  // The same sum with the box at 15 and the bar at 80 leaves a width of 56 to 66.
  EXPECT_LE(test::Child<QCheckBox>(opt, "IPAlph")->geometry().right(), test::Child<QSlider>(opt, "IPAlphVal")->x());
}

// The about tab names what really plays the sound (libpulse, SDL2 only
// where no PulseAudio server runs), the libraries and the licence, and every
// label of it stays inside the tab.
TEST_F(OptWindow, TheAboutTabNamesWhatPlaysTheSoundAndTheLicence) {
  TOpt opt;
  opt.show();
  const QString label4 = test::Child<QLabel>(opt, "Label4")->text();
  const QString label6 = test::Child<QLabel>(opt, "Label6")->text();
  EXPECT_TRUE(label4.contains(QStringLiteral("GNU GPL 3 или новее"))) << label4.toStdString();
  EXPECT_EQ(test::Child<QLabel>(opt, "Label3")->text(), QStringLiteral("libpulse inside !"));
  const QStringList lines = label6.split(QLatin1Char('\n'));
  // Both lines are indexed below, so a different count has to end the test here.
  ASSERT_EQ(lines.size(), 2);
  for (const char* decoder : {"libmpg123", "libvorbis", "opusfile", "libFLAC", "libsndfile"})
    EXPECT_TRUE(lines[0].contains(QLatin1String(decoder))) << decoder;
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Звук: libpulse"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("без PulseAudio SDL2"))) << "SDL2 only as the fallback";
  const QWidget* sheet = test::Child<QWidget>(opt, "InfoSheet");
  for (const QLabel* label : sheet->findChildren<QLabel*>()) {
    // Takes the size the text asks for and not the size the label was given, so a caption cut off
    // by its label is found too.
    const QRect shown(label->pos(), label->sizeHint());
    EXPECT_TRUE(sheet->rect().contains(shown)) << label->objectName().toStdString() << " runs past the tab";
  }
}

TEST_F(OptWindow, ControlsStartInTheirDesignState) {
  TOpt opt;
  ASSERT_EQ(test::Child<QTabWidget>(opt, "Pager")->count(), 3);
  EXPECT_EQ(test::Child<QTabWidget>(opt, "Pager")->tabText(0), QStringLiteral("О программе"));
  EXPECT_EQ(test::Child<QTabWidget>(opt, "Pager")->tabText(1), QStringLiteral("Ассоциации файлов"));
  EXPECT_EQ(test::Child<QTabWidget>(opt, "Pager")->tabText(2), QStringLiteral("Настройки"));
  EXPECT_EQ(test::Child<QTabWidget>(opt, "Pager")->currentWidget(), test::Child<QWidget>(opt, "InfoSheet"));

  // The settings key is empty here, so position 4 is the default and not a stored value.
  EXPECT_EQ(test::Child<QSlider>(opt, "BASSBuf")->minimum(), 1);
  EXPECT_EQ(test::Child<QSlider>(opt, "BASSBuf")->maximum(), 10);
  EXPECT_EQ(test::Child<QSlider>(opt, "BASSBuf")->value(), 4);
  EXPECT_TRUE(test::Child<QCheckBox>(opt, "PLOn")->isChecked());
  EXPECT_FALSE(test::Child<QCheckBox>(opt, "IPAlph")->isChecked());
  EXPECT_EQ(test::Child<QSlider>(opt, "IPAlphVal")->minimum(), 0);
  EXPECT_EQ(test::Child<QSlider>(opt, "IPAlphVal")->maximum(), 255);
  EXPECT_EQ(test::Child<QSlider>(opt, "IPAlphVal")->value(), 0);
  // The level bar is disabled because the transparency box above starts unchecked.
  EXPECT_FALSE(test::Child<QSlider>(opt, "IPAlphVal")->isEnabled());

  QStringList exts;
  for (int i = 0; i < test::Child<QListWidget>(opt, "MyExts")->count(); ++i) exts << test::Child<QListWidget>(opt, "MyExts")->item(i)->text();
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(exts, (QStringList{".mp3", ".mp2", ".mp1", ".ogg", ".wav", ".flac", ".opus"}));
  EXPECT_EQ(test::Child<QListWidget>(opt, "MyExts")->selectionMode(), QAbstractItemView::MultiSelection);
  EXPECT_FALSE(test::Child<QCheckBox>(opt, "PLF")->isChecked());
  EXPECT_TRUE(test::Child<QLabel>(opt, "ToSite")->text().contains(credits::HomePage()));
  EXPECT_EQ(test::Child<QLabel>(opt, "Label6")->text().count(QLatin1Char('\n')), 1) << "two credit lines";
  ASSERT_NE(opt.FontDlg(), nullptr);
  EXPECT_TRUE(opt.FontDlg()->testOption(QFontDialog::ScalableFonts));
  const QList<QCheckBox*> effects = opt.FontDlg()->findChildren<QCheckBox*>();
  // Without this check the loop below would pass with nothing to look at.
  EXPECT_FALSE(effects.isEmpty());
  // The dialog is not on screen, so isVisible would be false for every child. isVisibleTo tells
  // whether the box would appear once the dialog is shown.
  for (const QCheckBox* effect : effects)
    EXPECT_FALSE(effect->isVisibleTo(opt.FontDlg())) << effect->text().toStdString() << ": no effects for the list";
}

TEST_F(OptWindow, TheFontDialogIsMadeOnlyWhenTheFontIsFirstAskedFor) {
  TOpt opt;
  EXPECT_TRUE(opt.findChildren<QFontDialog*>().isEmpty()) << "the start does not need the font list";
  QFontDialog* dialog = opt.FontDlg();
  // A second call has to give back the same dialog, so a caller can set it up once and find it
  // unchanged later.
  EXPECT_EQ(opt.FontDlg(), dialog);
  EXPECT_EQ(opt.findChildren<QFontDialog*>().size(), 1);
}

TEST_F(OptWindow, CreationReadsTheBufferSetting) {
  const struct {
    const char* stored;
    int position;
    const char* indicator;
  } cases[] = {{"7", 7, "3500 мс"}, {"10", 10, "5000 мс"}, {"11", 4, "2000 мс"}, {"x", 4, "2000 мс"}};
  for (const auto& c : cases) {
    // Has to come before the TOpt below, whose constructor reads the value. That is also why a new
    // window is built for each case.
    Store(val::BUF, QString::fromLatin1(c.stored));
    TOpt opt;
    EXPECT_EQ(test::Child<QSlider>(opt, "BASSBuf")->value(), c.position) << c.stored;
    EXPECT_EQ(test::Child<QLabel>(opt, "BASSBufInd")->text(), QString::fromUtf8(c.indicator)) << c.stored;
    // The length follows the position in use and not the stored text: "7" gives 7 * 500 = 3500,
    // while "11" falls back to 4 and gives 2000.
    EXPECT_EQ(opt.BufferLengthMs(), c.position * 500) << c.stored;
  }
}

TEST_F(OptWindow, MovingTheBufferBarUpdatesTheIndicatorOnly) {
  Store(val::BUF, QStringLiteral("4"));
  TOpt opt;
  // setValue sends the same valueChanged signal as a drag by the user, so the indicator is updated
  // through the window's own connection.
  test::Child<QSlider>(opt, "BASSBuf")->setValue(10);
  EXPECT_EQ(test::Child<QLabel>(opt, "BASSBufInd")->text(), QStringLiteral("5000 мс"));
  test::Child<QSlider>(opt, "BASSBuf")->setValue(1);
  EXPECT_EQ(test::Child<QLabel>(opt, "BASSBufInd")->text(), QStringLiteral("500 мс"));
  EXPECT_EQ(Stored(val::BUF), QStringLiteral("4")) << "nothing is written before the exit";
}

TEST_F(OptWindow, SaveSettingsWritesTheFourValues) {
  TOpt opt;
  test::Child<QSlider>(opt, "BASSBuf")->setValue(9);
  test::Child<QCheckBox>(opt, "PLOn")->setChecked(false);
  // The bar is still disabled at this point. That blocks the user's input but not setValue, so the
  // level can be set before transparency is switched on.
  test::Child<QSlider>(opt, "IPAlphVal")->setValue(200);
  test::Child<QCheckBox>(opt, "IPAlph")->setChecked(true);
  opt.SaveSettings();
  EXPECT_EQ(Stored(val::BUF), QStringLiteral("9"));
  EXPECT_EQ(Stored(val::PL), QStringLiteral("0"));
  EXPECT_EQ(Stored(val::AIPV), QStringLiteral("200"));
  EXPECT_EQ(Stored(val::AIP), QStringLiteral("1"));

  // Both boxes are turned the other way, so each is seen to be written as "1" and as "0", and a
  // second save is seen to replace the first.
  test::Child<QCheckBox>(opt, "PLOn")->setChecked(true);
  test::Child<QCheckBox>(opt, "IPAlph")->setChecked(false);
  opt.SaveSettings();
  EXPECT_EQ(Stored(val::PL), QStringLiteral("1"));
  EXPECT_EQ(Stored(val::AIP), QStringLiteral("0"));
}

TEST_F(OptWindow, PlayerSettingsAreAppliedToThePlayerWindow) {
  Store(val::AIPV, QStringLiteral("222"));
  Store(val::AIP, QStringLiteral("1"));
  Store(val::PL, QStringLiteral("0"));
  TOpt opt;
  FakePlayerWindow player;
  opt.ApplyPlayerSettings(player);
  EXPECT_EQ(test::Child<QSlider>(opt, "IPAlphVal")->value(), 222);
  EXPECT_TRUE(test::Child<QCheckBox>(opt, "IPAlph")->isChecked());
  EXPECT_TRUE(test::Child<QSlider>(opt, "IPAlphVal")->isEnabled());
  // 222 / 255 is about 0.871. The tolerance is half of one step of 255, so the neighbouring levels
  // 221 and 223 would fail.
  EXPECT_NEAR(player.window.windowOpacity(), 222 / 255.0, 0.5 / 255);
  EXPECT_FALSE(test::Child<QCheckBox>(opt, "PLOn")->isChecked());
  // The player window is not shown in this test, so isVisible would be false in any case. isHidden
  // tells whether the list itself was hidden.
  EXPECT_TRUE(player.list->isHidden());
  // With the list gone, only the height of the tool panel is left.
  EXPECT_EQ(player.window.height(), FakePlayerWindow::kToolPan);
}

TEST_F(OptWindow, MissingPlayerSettingsHideTheListAndLeaveTheWindowOpaque) {
  // The level is out of range on purpose, and neither the transparency switch nor the list setting
  // is stored.
  Store(val::AIPV, QStringLiteral("300"));
  TOpt opt;
  FakePlayerWindow player;
  opt.ApplyPlayerSettings(player);
  EXPECT_EQ(test::Child<QSlider>(opt, "IPAlphVal")->value(), 255) << "held to the bar's range";
  EXPECT_FALSE(test::Child<QCheckBox>(opt, "IPAlph")->isChecked());
  EXPECT_FALSE(test::Child<QSlider>(opt, "IPAlphVal")->isEnabled());
  // The switch is off, so the level of 255 is loaded into the bar without being applied to the
  // window.
  EXPECT_DOUBLE_EQ(player.window.windowOpacity(), 1.0);
  // A missing PL value counts as off here, although the PLOn box is built checked.
  EXPECT_TRUE(player.list->isHidden());
}

TEST_F(OptWindow, TheSongListCheckBoxHidesAndShowsTheList) {
  Store(val::PL, QStringLiteral("1"));
  TOpt opt;
  FakePlayerWindow player;
  // A width and height other than the compact ones make the change below visible in both
  // directions.
  player.window.setGeometry(100, 300, 420, 247);
  player.FormResize();
  opt.ApplyPlayerSettings(player);
  // The list must be showing first, or the hiding below would prove nothing.
  ASSERT_FALSE(player.list->isHidden());

  test::Child<QCheckBox>(opt, "PLOn")->setChecked(false);
  EXPECT_TRUE(player.list->isHidden());
  // The bottom edge stays where it was: 300 + 247 = 547 before, and 476 + 71 = 547 after. The top
  // moves down by the lost height, 247 - 71 = 176, and the width goes from 420 to 300.
  EXPECT_EQ(player.window.geometry(), QRect(100, 300 + 176, 300, 71));
  // The hidden list is also moved out of the window's area, above its top edge.
  EXPECT_EQ(player.list->y(), -200);

  // Goes through the check box, so the box and the list cannot end up in different states.
  opt.TogglePlaylist();
  EXPECT_TRUE(test::Child<QCheckBox>(opt, "PLOn")->isChecked());
  EXPECT_FALSE(player.list->isHidden());
  // The window grows upwards by 134, from y 476 to 342, and the bottom edge is again at 342 + 205
  // = 547.
  EXPECT_EQ(player.window.geometry(), QRect(100, 300 + 176 - 134, 300, 71 + 134));
  // The list gets 129 of the 134 added pixels, which leaves 5 between it and the panel below.
  EXPECT_EQ(player.list->geometry(), QRect(0, 0, 300, 129));

  // Near the top of the screen the window goes up to 5 only.
  test::Child<QCheckBox>(opt, "PLOn")->setChecked(false);
  // Growing by 134 from y 100 would put the top edge at -34, so this position reaches the limit.
  player.window.move(100, 100);
  test::Child<QCheckBox>(opt, "PLOn")->setChecked(true);
  EXPECT_EQ(player.window.y(), 5);
}

TEST_F(OptWindow, TransparencySwitchAndLevel) {
  TOpt opt;
  FakePlayerWindow player;
  opt.ApplyPlayerSettings(player);
  // The level is changed while the switch is off; the check after the switch is turned on shows
  // that this value was kept and is then applied.
  test::Child<QSlider>(opt, "IPAlphVal")->setValue(222);
  EXPECT_DOUBLE_EQ(player.window.windowOpacity(), 1.0) << "the level waits while transparency is off";

  test::Child<QCheckBox>(opt, "IPAlph")->setChecked(true);
  EXPECT_TRUE(test::Child<QSlider>(opt, "IPAlphVal")->isEnabled());
  EXPECT_NEAR(player.window.windowOpacity(), 222 / 255.0, 0.5 / 255);

  test::Child<QSlider>(opt, "IPAlphVal")->setValue(0);
  // Level 0 is a real level and makes the window fully transparent; it is not taken as "not set".
  EXPECT_DOUBLE_EQ(player.window.windowOpacity(), 0.0);

  test::Child<QCheckBox>(opt, "IPAlph")->setChecked(false);
  EXPECT_FALSE(test::Child<QSlider>(opt, "IPAlphVal")->isEnabled());
  EXPECT_EQ(test::Child<QSlider>(opt, "IPAlphVal")->value(), 0) << "the bar keeps its position";
  // Switching off gives full opacity again even though the bar still stands at 0.
  EXPECT_DOUBLE_EQ(player.window.windowOpacity(), 1.0);
}

// Fixture for the font button. A chooser function takes the place of the font dialog: it records
// the font it is offered in preset and returns answer, so a test decides beforehand what the user
// picks.
class OptFont : public OptWindow {
 protected:
  void SetUp() override {
    // The base has to empty the key before ApplyPlayerSettings reads it. opt is a member and so is
    // already built when this runs.
    OptWindow::SetUp();
    opt.ApplyPlayerSettings(player);
    QFont design(QStringLiteral("DejaVu Sans"));
    // A font sized in pixels reports a point size of -1, so the positive point sizes checked in
    // the tests show that it was converted before being offered.
    design.setPixelSize(13);
    design.setBold(true);
    player.list->setFont(design);
    // Capturing this is sound because opt, which keeps the function, is a member of the same
    // fixture.
    opt.SetFontChooser([this](const QFont& current) {
      preset = current;
      return answer;
    });
  }

  TOpt opt;
  // Declared after opt and so destroyed before it. opt has to cope with a player window that goes
  // first, which ControlsLeaveAPlayerWindowThatIsGone checks by itself.
  FakePlayerWindow player;
  // Empty stands for a cancelled dialog, which is also the state a test starts with.
  std::optional<QFont> answer;
  QFont preset;
};

TEST_F(OptFont, DialogStartsAtTheFaceShownWhenTheDesignFaceIsMissing) {
  QFont design(QStringLiteral("No Such Face Zefo"));
  design.setPixelSize(13);
  design.setBold(true);
  player.list->setFont(design);
  answer = std::nullopt;
  opt.PLFontClick();

  // QFontInfo names the face really used for drawing, which differs from the requested one when
  // that is not installed.
  EXPECT_EQ(preset.family(), QFontInfo(design).family()) << "a face the dialog can find and select";
  EXPECT_TRUE(preset.bold());
  EXPECT_GT(preset.pointSize(), 0);
}

TEST_F(OptFont, ChosenFontIsShownAndWrittenAtOnce) {
  QFont chosen(QStringLiteral("DejaVu Serif"), 12);
  chosen.setBold(true);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  answer = chosen;
  opt.PLFontClick();

  EXPECT_EQ(preset.family(), QStringLiteral("DejaVu Sans")) << "the dialog starts at the list's font";
  EXPECT_GT(preset.pointSize(), 0);
  const QFont shown = player.list->font();
  EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(shown.pointSize(), 12);
  EXPECT_TRUE(shown.bold());
  EXPECT_TRUE(shown.italic());
  // The underline set above is dropped on the way to the list, while bold and italic are kept.
  EXPECT_FALSE(shown.underline());
  // SaveSettings is not called in this test, so the click itself must have written the values.
  EXPECT_EQ(Stored(val::FNTN), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(Stored(val::FNTS), QStringLiteral("12"));
  EXPECT_EQ(Stored(val::FNTB), QStringLiteral("1"));
}

TEST_F(OptFont, SizeIsHeldToTheListsRangeAndRegularIsStoredAsZero) {
  answer = QFont(QStringLiteral("DejaVu Sans"), 36);
  opt.PLFontClick();
  // The held size is the one shown and the one stored, so a later start reads back 18 and not the
  // 36 that was picked.
  EXPECT_EQ(player.list->font().pointSize(), 18);
  EXPECT_EQ(Stored(val::FNTS), QStringLiteral("18"));
  EXPECT_EQ(Stored(val::FNTB), QStringLiteral("0"));
}

TEST_F(OptFont, CancelChangesNothing) {
  const QFont before = player.list->font();
  answer.reset();
  opt.PLFontClick();
  EXPECT_EQ(player.list->font(), before);
  // A value that does not exist reads as an empty string, so this shows that no font name was
  // written.
  EXPECT_EQ(Stored(val::FNTN), QString());
  EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(OptFont, ShownWindowIsHiddenAndShownAgainAHiddenOneStaysHidden) {
  answer = QFont(QStringLiteral("DejaVu Sans"), 10);
  opt.PLFontClick();
  EXPECT_TRUE(player.calls.isEmpty());
  EXPECT_FALSE(player.window.isVisible());

  // Shown directly through the widget, which adds nothing to calls; only the hide and show asked
  // for by the options window are recorded.
  player.window.show();
  opt.PLFontClick();
  EXPECT_EQ(player.calls, (QStringList{"hide", "show"}));
  EXPECT_TRUE(player.window.isVisible());
}

TEST_F(OptWindow, ControlsLeaveAPlayerWindowThatIsGone) {
  TOpt opt;
  {
    // The inner block destroys the player window while opt still lives, so the controls below act
    // with no window to reach.
    FakePlayerWindow player;
    opt.ApplyPlayerSettings(player);
  }
  test::Child<QCheckBox>(opt, "PLOn")->setChecked(true);
  test::Child<QCheckBox>(opt, "IPAlph")->setChecked(true);
  test::Child<QSlider>(opt, "IPAlphVal")->setValue(100);
  // The chooser accepts whatever it is offered, so a missing entry afterwards cannot be explained
  // by a cancel.
  opt.SetFontChooser([](const QFont& f) { return std::optional<QFont>(f); });
  opt.PLFontClick();
  // The options window's own controls go on working together without a player.
  EXPECT_TRUE(test::Child<QSlider>(opt, "IPAlphVal")->isEnabled());
  EXPECT_EQ(ReadRegStr(RegKey, val::FNTN), QString());
}

TEST_F(OptWindow, SelectAllAndNoneMarkThePlaylistTypeToo) {
  TOpt opt;
  test::Child<QPushButton>(opt, "SelAll")->click();
  // Seven is the whole extension list, from .mp3 to .opus. The playlist type is a separate check
  // box, so the buttons have to set it as well.
  EXPECT_EQ(test::Child<QListWidget>(opt, "MyExts")->selectedItems().size(), 7);
  EXPECT_TRUE(test::Child<QCheckBox>(opt, "PLF")->isChecked());
  test::Child<QPushButton>(opt, "UnselAll")->click();
  EXPECT_TRUE(test::Child<QListWidget>(opt, "MyExts")->selectedItems().isEmpty());
  EXPECT_FALSE(test::Child<QCheckBox>(opt, "PLF")->isChecked());
}

TEST_F(OptWindow, TheExtensionListShowsEveryExtensionWithoutScrolling) {
  TOpt opt;
  // The list's page must be in front: a scroll bar on a hidden page is not visible either, and the
  // check below would then pass for the wrong reason.
  test::Child<QTabWidget>(opt, "Pager")->setCurrentIndex(1);
  opt.show();
  // Waits until the window is really on screen, so that the item rectangles are measured after the
  // layout is done.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&opt));
  auto* list = test::Child<QListWidget>(opt, "MyExts");
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  const QRect viewport = list->viewport()->rect();
  for (int i = 0; i < list->count(); ++i) {
    const QRect item = list->visualItemRect(list->item(i));
    // The whole row has to fit, so a last row cut in half fails too.
    EXPECT_TRUE(viewport.contains(item)) << list->item(i)->text().toStdString() << " lies outside the box";
  }
  opt.close();
}

TEST_F(OptWindow, ClosingHidesAndTheLastTabStaysInFront) {
  TOpt opt;
  // Connected before the first show, or that signal would be missed.
  QSignalSpy shown(&opt, &TOpt::formShown);
  opt.show();
  EXPECT_EQ(shown.count(), 1);
  test::Child<QTabWidget>(opt, "Pager")->setCurrentIndex(2);
  // Closing only hides the window; the same object is shown again below and keeps its tab.
  test::Child<QPushButton>(opt, "CloseOpt")->click();
  EXPECT_FALSE(opt.isVisible());
  opt.show();
  EXPECT_EQ(test::Child<QTabWidget>(opt, "Pager")->currentIndex(), 2);
  opt.close();
  EXPECT_FALSE(opt.isVisible());
  // One signal for each of the two shows, and none from hiding.
  EXPECT_EQ(shown.count(), 2);
}

}  // namespace
}  // namespace zefo
