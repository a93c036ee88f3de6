// SPDX-License-Identifier: GPL-3.0-or-later
// The player window built for real (offscreen): its controls, menus, tool
// bar and tray menu, show and hide, and the settings of its creation and exit.

#include "engine/bass.h"
#include "player_test_support.h"
#include "playlist/playlist_commands.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "test_env.h"
#include "widgets/info_view.h"
#include "dialogs/opt_window.h"
#include "widgets/pictures.h"
#include "player/player_actions.h"
#include "player/player_list_view.h"
#include "widgets/player_slider.h"
#include "player/player_window.h"
#include "tray/tray_icon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace zefo {
namespace {

using test::AnsweredDialogs;

// Gives each test its own settings and its own folder, then builds the real window over a real
// PlayerCore and options window. Stored settings are read during creation, so a test writes its
// registry values first, calls Create(), drives the window through its named actions and child
// controls, and reads the result from the widgets, the registry or the saved files. Destroy() runs
// the exit work early for tests that look at what it leaves behind; otherwise TearDown does it.
// The player refers to the core and the options window, so both must outlive it.
class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFirstRunSettings();
    personalDir_ = test::NewTempDir(QStringLiteral("personal"));
  }
  void TearDown() override {
    // Destroy() clears created_, so the exit work is not run a second time here. It is also
    // skipped when FormCreate reported failure.
    if (player_ && created_) player_->FormDestroy();
    // The player goes before the options window because it was constructed with a reference to it.
    player_.reset();
    opt_.reset();
  }

  // Builds the window without showing it. The EXPECT on the result does not stop a test, so after
  // a failed FormCreate the reference still comes back, and created_ stays false.
  TDarvPlayer& Create() {
    opt_ = std::make_unique<TOpt>();
    player_ = std::make_unique<TDarvPlayer>(*core_, *opt_);
    // The folder and the dialogs are in place before FormCreate, so creation already works with
    // the test's own.
    player_->SetPersonalDir(personalDir_);
    auto dialogs = std::make_unique<AnsweredDialogs>();
    // Ownership moves to the player two statements on; the raw pointer is kept so that a test can
    // set answers and read the recorded calls. It is valid only as long as this player exists.
    dialogs_ = dialogs.get();
    player_->SetDialogs(std::move(dialogs));
    created_ = player_->FormCreate();
    EXPECT_TRUE(created_);
    return *player_;
  }
  // Runs the exit work but keeps the object, so player_ still has to be reset before another one
  // is built on a new core.
  void Destroy() {
    player_->FormDestroy();
    created_ = false;
  }
  QAction* Action(const char* name) const { return test::Child<QAction>(*player_, QString::fromLatin1(name)); }
  static QString Reg(const QString& name) { return ReadRegStr(RegKey, name); }

  test::RecordedBoxes boxes_;
  QString personalDir_;
  // Declared ahead of player_: members are destroyed in reverse order, so the core outlives the
  // window that refers to it.
  std::unique_ptr<PlayerCore> core_ = std::make_unique<PlayerCore>();
  std::unique_ptr<TOpt> opt_;
  std::unique_ptr<TDarvPlayer> player_;
  AnsweredDialogs* dialogs_ = nullptr;
  // True while a successful FormCreate still has its FormDestroy to come.
  bool created_ = false;
};

// The controls as FormResize leaves them for the client area now.
void ExpectLaidOut(const TDarvPlayer& p, bool listShown) {
  const QSize client = test::Child<QWidget>(p, "ClientArea")->size();
  const int ch = client.height();
  const int cw = client.width();
  // isHidden() tells whether the list itself was hidden, and is false for a child that is merely
  // waiting for its window to be shown. That lets this check work before show() too.
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->isHidden(), !listShown);
  if (listShown) {
    // The panel takes the bottom 71 pixels with a gap of 5 above it, and the list gets the rest.
    // In a client area of 300 x 205 the list is 300 x 129, the panel starts at (20, 134) and is
    // 279 wide, and the volume slider fills x 0 to 15 beside it.
    EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->geometry(), QRect(0, 0, cw, ch - 71 - 5));
    EXPECT_EQ(test::Child<QFrame>(p, "ToolPan")->geometry(), QRect(20, ch - 71, cw - 16 - 5, 71));
    EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->geometry(), QRect(0, ch - 71, 16, 71));
  } else {
    EXPECT_EQ(test::Child<QFrame>(p, "ToolPan")->geometry(), QRect(20, 0, cw - 16 - 5, 71));
    EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->geometry(), QRect(0, 0, 16, 71));
  }
  // Inside the panel, from the bottom: the info line, the position bar, the
  // tool bar; the panel lays them out on its own when it is shown.
  if (!p.isVisible()) return;
  // The panel's own layout is applied through the event loop, so pending events are handled before
  // its children are measured. The outer geometry above is checked without this, so it must be
  // right as soon as resize() returns.
  QApplication::processEvents();
  EXPECT_EQ(test::Child<QToolBar>(p, "Toolz")->minimumHeight(), 28);
  EXPECT_EQ(test::Child<QToolBar>(p, "Toolz")->maximumHeight(), 28);
  // Two pixels are taken off each side. For a panel 71 high inner.bottom() is 68, as
  // QRect::bottom() is top + height - 1. The info line then covers y 52 to 68, the position bar 32
  // to 51 and the tool bar 4 to 31, with no gap or overlap between them.
  const QRect inner = test::Child<QFrame>(p, "ToolPan")->rect().adjusted(2, 2, -2, -2);
  EXPECT_EQ(test::Child<InfoView>(p, "InfoView")->geometry(), QRect(inner.left(), inner.bottom() - 16, inner.width(), 17));
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Poz")->geometry(), QRect(inner.left(), inner.bottom() - 36, inner.width(), 20));
  EXPECT_EQ(test::Child<QToolBar>(p, "Toolz")->geometry(), QRect(inner.left(), inner.bottom() - 64, inner.width(), 28));
}

TEST_F(PlayerWindowTest, FirstRunSettingsGiveTheDesignedWindow) {
  TDarvPlayer& p = Create();
  EXPECT_EQ(p.windowTitle(), "\"Zefo\"");
  EXPECT_EQ(p.pos(), QPoint(100, 100));
  EXPECT_EQ(p.size(), QSize(320, 238));
  EXPECT_FALSE(p.isVisible());
  ExpectLaidOut(p, true);
  p.show();
  // The second pass also covers the inside of the panel, which the first one skips for a hidden
  // window.
  ExpectLaidOut(p, true);
  const Qt::WindowFlags flags = p.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Volu: 0..100 with 0 at the top; V 20 gives the output volume 80.
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->minimum(), 0);
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->maximum(), 100);
  EXPECT_TRUE(test::Child<PlayerSlider>(p, "Volu")->invertedAppearance());
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->value(), 20);
  EXPECT_EQ(p.Playback().SavedVolume(), 80);
  // Poz: disabled, no handle, no tab stop.
  EXPECT_FALSE(test::Child<PlayerSlider>(p, "Poz")->isEnabled());
  EXPECT_FALSE(test::Child<PlayerSlider>(p, "Poz")->HandleVisible());
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Poz")->focusPolicy(), Qt::ClickFocus);
  // With this attribute Qt does not clear the background before a paint, so the view has to paint
  // all of its area itself.
  EXPECT_TRUE(test::Child<InfoView>(p, "InfoView")->testAttribute(Qt::WA_OpaquePaintEvent));
  // pixelSize() is -1 for a font sized in points, so this also checks that the first-run font is
  // sized in pixels.
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->font().pixelSize(), 13);
  EXPECT_TRUE(test::Child<PlayerListView>(p, "PL")->font().bold());
  EXPECT_FALSE(Action("AutoRepeat")->isChecked());
  EXPECT_FALSE(Action("MixPL")->isChecked());
}

TEST_F(PlayerWindowTest, ElapsedTimeFitsItsFrame) {
  TDarvPlayer& p = Create();
  // The frame's inside runs from x 4 to 41 and the time starts at x 5.
  const QFontMetrics metrics(test::Child<InfoView>(p, "InfoView")->font());
  // From x 5 to 41, both included, there are 41 - 5 + 1 = 37 pixels.
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("00:00")), 37);
  // 17 is the height of the info line in the panel.
  EXPECT_LE(metrics.height(), 17);
}

TEST_F(PlayerWindowTest, ResizingKeepsTheLayoutRules) {
  TDarvPlayer& p = Create();
  p.show();
  // Grows and then shrinks, so the layout is checked in both directions.
  for (const QSize size : {QSize(300, 247), QSize(640, 480), QSize(250, 150)}) {
    p.resize(size);
    ExpectLaidOut(p, true);
  }
}

TEST_F(PlayerWindowTest, HiddenListPutsThePanelAtTheTop) {
  // Must come before Create(), which reads it.
  WriteRegStr(RegKey, val::PL, QStringLiteral("0"));
  TDarvPlayer& p = Create();
  ExpectLaidOut(p, false);
  p.show();
  p.resize(400, 120);
  ExpectLaidOut(p, false);
  // And back: the list returns above the panel.
  opt_->TogglePlaylist();
  ExpectLaidOut(p, true);
}

TEST_F(PlayerWindowTest, HidingTheListKeepsThePanelWhole) {
  TDarvPlayer& p = Create();
  p.show();
  p.resize(300, 247);
  // Taken before the list is hidden, to compare with the height afterwards.
  const int panelHeight = test::Child<QFrame>(p, "ToolPan")->height();
  opt_->TogglePlaylist();
  ExpectLaidOut(p, false);
  // The window shrinks by the list's area only: the panel still fits below the menu.
  EXPECT_EQ(test::Child<QFrame>(p, "ToolPan")->height(), panelHeight);
  // bottom() is the last row inside the panel, hence the + 1: a panel at y 0 that is 71 high ends
  // at row 70 and needs a client area of at least 71.
  EXPECT_GE(test::Child<QWidget>(p, "ClientArea")->height(), test::Child<QFrame>(p, "ToolPan")->geometry().bottom() + 1);
  opt_->TogglePlaylist();
  ExpectLaidOut(p, true);
  // 129 = 205 - 71 - 5, so the client area is 205 high once the list is back.
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->height(), 129);
}

TEST_F(PlayerWindowTest, ListRowsAre16PixelsAndGrowWithALargerFont) {
  TDarvPlayer& p = Create();
  // A row must exist for its size hint to mean anything; the path need not.
  p.Playlist().AddEntry("/music/a.mp3");
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->sizeHintForRow(0), 16);
  QFont large(QStringLiteral("DejaVu Serif"));
  large.setPointSize(18);
  test::Child<PlayerListView>(p, "PL")->setFont(large);
  EXPECT_GE(test::Child<PlayerListView>(p, "PL")->sizeHintForRow(0), QFontMetrics(large).height()) << "descenders are not cut off";
}

TEST_F(PlayerWindowTest, CreationRestoresStoredSettings) {
  WriteRegStr(RegKey, val::L, QStringLiteral("150"));
  WriteRegStr(RegKey, val::T, QStringLiteral("60"));
  WriteRegStr(RegKey, val::H, QStringLiteral("300"));
  WriteRegStr(RegKey, val::W, QStringLiteral("350"));
  WriteRegStr(RegKey, val::R, QStringLiteral("1"));
  WriteRegStr(RegKey, val::M, QStringLiteral("1"));
  WriteRegStr(RegKey, val::V, QStringLiteral("150"));  // held to 0..100
  WriteRegStr(RegKey, val::FNTN, QStringLiteral("DejaVu Serif"));
  WriteRegStr(RegKey, val::FNTS, QStringLiteral("12"));
  WriteRegStr(RegKey, val::FNTB, QStringLiteral("0"));
  TDarvPlayer& p = Create();
  EXPECT_EQ(p.pos(), QPoint(150, 60));
  // QSize takes the width first: W is 350 and H is 300.
  EXPECT_EQ(p.size(), QSize(350, 300));
  EXPECT_TRUE(Action("AutoRepeat")->isChecked());
  EXPECT_TRUE(Action("MixPL")->isChecked());
  EXPECT_TRUE(p.Playback().Repeat());
  EXPECT_TRUE(p.Playback().Shuffle());
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->value(), 100);
  // The slider counts down from the loudest, so the held value 100 gives the output 100 - 100 = 0.
  EXPECT_EQ(p.Playback().SavedVolume(), 0);
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->font().family(), "DejaVu Serif");
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->font().pointSize(), 12);
  EXPECT_FALSE(test::Child<PlayerListView>(p, "PL")->font().bold());
}

TEST_F(PlayerWindowTest, VolumeZeroLeavesTheOutputAsItWas) {
  // A run that ends with the output at 63.
  WriteRegStr(RegKey, val::V, QStringLiteral("37"));
  Create();
  // 100 - 37 = 63.
  EXPECT_EQ(BASS_GetVolume(), 63u);
  Destroy();
  // The window and the options go before the core is replaced, since assigning to core_ destroys
  // the old core the player refers to.
  player_.reset();
  opt_.reset();
  core_ = std::make_unique<PlayerCore>();

  // Written after Destroy(), which stores the slider's position in V and would overwrite an
  // earlier value.
  WriteRegStr(RegKey, val::V, QStringLiteral("0"));
  TDarvPlayer& p = Create();
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Volu")->value(), 0);
  // By the usual rule V 0 would mean an output of 100. Zero is the exception: the slider stands at
  // 0 while the output keeps the 63 of the run before.
  EXPECT_EQ(BASS_GetVolume(), 63u);
  EXPECT_EQ(p.Playback().SavedVolume(), 63);
}

TEST_F(PlayerWindowTest, MissingOrOffScreenGeometryIsBroughtBack) {
  DeleteRegValue(RegKey, val::H);
  DeleteRegValue(RegKey, val::W);
  WriteRegStr(RegKey, val::L, QStringLiteral("-20000"));
  WriteRegStr(RegKey, val::T, QStringLiteral("30000"));
  TDarvPlayer& p = Create();
  EXPECT_EQ(p.size(), TDarvPlayer::kDesignSize);
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // The whole window has to lie within the available area, not just its corner.
  EXPECT_TRUE(screen.contains(QRect(p.pos(), p.size()))) << p.pos().x() << "," << p.pos().y();
}

TEST_F(PlayerWindowTest, DestructionWritesSettingsAndTheSavedPlaylist) {
  TDarvPlayer& p = Create();
  p.Playlist().AddEntry("/music/a.mp3");
  p.Playlist().AddEntry("/music/b.mp3");
  p.move(140, 90);
  p.resize(333, 222);
  Action("AutoRepeat")->trigger();
  // V stores the slider's position, 45, and not the output volume, which would be 55.
  test::Child<PlayerSlider>(p, "Volu")->setValue(45);
  Destroy();
  EXPECT_EQ(Reg(val::L), "140");
  EXPECT_EQ(Reg(val::T), "90");
  EXPECT_EQ(Reg(val::H), "222");
  EXPECT_EQ(Reg(val::W), "333");
  EXPECT_EQ(Reg(val::R), "1");
  EXPECT_EQ(Reg(val::M), "0");
  EXPECT_EQ(Reg(val::V), "45");
  // One path to a line in list order, each ended by CR LF, the last one included.
  EXPECT_EQ(test::ReadFile(personalDir_ + "/default.plf"), QByteArray("/music/a.mp3\r\n/music/b.mp3\r\n"));
  EXPECT_TRUE(boxes_.Boxes().isEmpty());
}

// An exit with nothing added must not replace the saved list with an empty file.
TEST_F(PlayerWindowTest, EmptyPlaylistLeavesTheEarlierSavedOne) {
  test::WriteFile(personalDir_ + "/default.plf", "/old.mp3\r\n");
  Create();
  Destroy();
  EXPECT_EQ(test::ReadFile(personalDir_ + "/default.plf"), QByteArray("/old.mp3\r\n"));
}

TEST_F(PlayerWindowTest, FailedPlaylistSaveIsShownAndTheRestStillRuns) {
  TDarvPlayer& p = Create();
  // Changed only after creation, so just the save at exit meets the folder that does not exist.
  p.SetPersonalDir(personalDir_ + "/missing/folder");
  p.Playlist().AddEntry("/music/a.mp3");
  p.resize(311, 211);
  // A wrong value put there on purpose: reading 311 afterwards proves that this exit wrote the
  // width in spite of the failed save.
  WriteRegStr(RegKey, val::W, QStringLiteral("1"));
  Destroy();
  // ASSERT rather than EXPECT, because front() on an empty list is undefined.
  ASSERT_EQ(boxes_.Boxes().size(), 1);
  EXPECT_EQ(boxes_.Boxes().front().caption, "Zefo");
  EXPECT_TRUE(boxes_.Boxes().front().text.contains("default.plf")) << boxes_.Boxes().front().text.toStdString();
  EXPECT_EQ(Reg(val::W), "311");
  EXPECT_EQ(Reg(val::H), "211");
}

TEST_F(PlayerWindowTest, ExitStoresWhetherTheWindowWasShown) {
  TDarvPlayer& p = Create();
  int quits = 0;
  // The hook only counts, so the program goes on and one window can take all three exits in turn.
  p.SetQuitHook([&quits] { ++quits; });
  Action("ExitZefo")->trigger();
  // Create() does not show the window, so the first exit stores 0.
  EXPECT_EQ(Reg(val::SW), "0");
  p.ShowAppClick();
  Action("xExitMe")->trigger();
  EXPECT_EQ(Reg(val::SW), "1");
  p.HideAppClick();
  Action("popUpExit")->trigger();
  EXPECT_EQ(Reg(val::SW), "0");
  EXPECT_EQ(quits, 3);
}

TEST_F(PlayerWindowTest, ShowingAndHidingSwapTheTrayDefault) {
  TDarvPlayer& p = Create();
  QMenu* popup = p.Tray().Popup();
  QAction* show = Action("ShowApp");
  QAction* hide = Action("HideApp");
  // The default item is the opposite of the present state, which makes a double click on the tray
  // icon a toggle.
  EXPECT_EQ(popup->defaultAction(), show);
  show->trigger();
  EXPECT_TRUE(p.isVisible());
  EXPECT_EQ(popup->defaultAction(), hide);
  hide->trigger();
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(popup->defaultAction(), show);
  // The tray's double click runs the default item; a single click nothing.
  p.Tray().Activate(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(p.isVisible());
  p.Tray().Activate(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(p.isVisible());
  EXPECT_EQ(popup->defaultAction(), hide);
  p.Tray().Activate(QSystemTrayIcon::DoubleClick);
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(popup->defaultAction(), show);
}

TEST_F(PlayerWindowTest, CloseBoxWithoutNotificationAreaMinimises) {
  TDarvPlayer& p = Create();
  if (p.TrayAvailable()) GTEST_SKIP() << "this desktop has a notification area";
  EXPECT_TRUE(p.windowFlags() & Qt::WindowMinimizeButtonHint);
  p.ShowAppClick();
  p.CloseBoxClick();
  // Qt counts a minimised window as visible, so isVisible() alone could not tell the two apart;
  // isMinimized() does.
  EXPECT_TRUE(p.isVisible());
  EXPECT_TRUE(p.isMinimized());
  EXPECT_EQ(p.Tray().DefaultItem(), Action("ShowApp")) << "a minimised window counts as hidden";
  p.ShowAppClick();
  EXPECT_FALSE(p.isMinimized());
  EXPECT_EQ(p.Tray().DefaultItem(), Action("HideApp"));
}

TEST_F(PlayerWindowTest, PlayStateDrivesTheMenuButtonAndTray) {
  TDarvPlayer& p = Create();
  // QIcon has no comparison, so icons are rendered at 16 pixels and compared as images, pixel by
  // pixel.
  const QImage play = Picture(kPicPlay).pixmap(16).toImage();
  const QImage pause = Picture(kPicPause).pixmap(16).toImage();
  p.Playlist().AddEntry(QFile::encodeName(test::Fixture("cbr128_5s.mp3")));
  p.xPlayOrPauseClick();
  ASSERT_TRUE(p.Playback().IsPlaying());
  // The text and icon name what the next click will do, not the present state: "Пауза" while
  // playing, "Играть" while paused.
  EXPECT_EQ(Action("PlayOrPause")->text(), "Пауза");
  EXPECT_EQ(Action("PlayOrPause")->icon().pixmap(16).toImage(), pause);
  EXPECT_EQ(Action("xPlayOrPause")->icon().pixmap(16).toImage(), pause);
  EXPECT_TRUE(p.Tray().Animated());
  EXPECT_EQ(p.windowTitle(), p.Playlist().Label(0));
  EXPECT_EQ(p.Tray().Hint(), p.Playlist().Label(0));
  p.xPlayOrPauseClick();
  ASSERT_TRUE(p.Playback().Paused());
  EXPECT_EQ(Action("PlayOrPause")->text(), "Играть");
  EXPECT_EQ(Action("xPlayOrPause")->icon().pixmap(16).toImage(), play);
  EXPECT_FALSE(p.Tray().Animated());
  EXPECT_EQ(p.Tray().Frame(), 0);
  p.xStopClick();
  EXPECT_EQ(p.windowTitle(), "\"Zefo\"");
  EXPECT_EQ(p.Tray().Hint(), "\"Zefo\"");
}

TEST_F(PlayerWindowTest, PlayingAFileShowsItsLabelInCaptionAndTooltip) {
  TDarvPlayer& p = Create();
  const QByteArray path = QFile::encodeName(test::Fixture(QStringLiteral("cbr128_5s.mp3")));
  p.Playlist().AddEntry(path);
  // Only the path is passed, yet the caption and the hint must match the label of the list entry.
  p.Playback().PlayFile(path);
  const QString label = p.Playlist().Label(0);
  EXPECT_EQ(p.windowTitle(), label);
  EXPECT_EQ(p.Tray().Hint(), label);
  EXPECT_EQ(p.Tray().Icon().toolTip(), label);
  EXPECT_TRUE(test::Child<PlayerSlider>(p, "Poz")->isEnabled());
  EXPECT_TRUE(test::Child<PlayerSlider>(p, "Poz")->HandleVisible());
  EXPECT_EQ(test::Child<PlayerSlider>(p, "Poz")->maximum(), 5);
  Action("StopMusic")->trigger();
  EXPECT_EQ(p.windowTitle(), "\"Zefo\"");
  EXPECT_EQ(p.Tray().Hint(), "\"Zefo\"");
}

TEST_F(PlayerWindowTest, ListCommandsUseTheirDialogs) {
  TDarvPlayer& p = Create();
  const QString folder = test::NewTempDir(QStringLiteral("music"));
  test::WriteFile(folder + "/one.mp3", QByteArray(200, 'x'));
  test::WriteFile(folder + "/two.txt", "no");
  test::WriteFile(folder + "/list.plf", "/x/a.mp3\r\n/x/b.ogg\r\n");

  dialogs_->browseFolder = folder;
  Action("AddFolder")->trigger();
  // Of the three files only one.mp3 is taken. Its content is just 200 letters, so adding it does
  // not depend on real audio data.
  ASSERT_EQ(p.Playlist().Count(), 1);
  EXPECT_EQ(p.Playlist().Path(0), QFile::encodeName(folder + "/one.mp3"));

  dialogs_->openPlaylist = folder + "/list.plf";
  Action("LoadPL")->trigger();
  // Loading replaces the list, so one.mp3 is gone. The two paths need not exist on disk.
  EXPECT_EQ(p.Playlist().Paths(), (QList<QByteArray>{"/x/a.mp3", "/x/b.ogg"}));
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->currentIndex().row(), 0);

  dialogs_->savePlaylist = folder + "/saved.plf";
  Action("SavePL")->trigger();
  EXPECT_EQ(test::ReadFile(folder + "/saved.plf"), QByteArray("/x/a.mp3\r\n/x/b.ogg\r\n"));

  dialogs_->addFile = folder + "/one.mp3";
  Action("AddFile")->trigger();
  // Adding a file appends instead: two loaded entries plus one make three, and the new one at
  // index 2 becomes the selected and current row.
  EXPECT_EQ(p.Playlist().Count(), 3);
  EXPECT_EQ(p.Playlist().SelectedIndex(), 2);
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->currentIndex().row(), 2);

  // Cancelled dialogs change nothing.
  dialogs_->openPlaylist.reset();
  dialogs_->browseFolder.reset();
  Action("PlayPLMu")->trigger();
  Action("PlayFld")->trigger();
  EXPECT_EQ(p.Playlist().Count(), 3);

  // Cancelled dialogs are recorded too, hence six calls. The text after the colon is the folder
  // handed to the dialog: LoadPL and SavePL pass the personal folder, PlayPLMu passes none, and
  // the second folder dialog gets the music folder where the first got nothing.
  EXPECT_EQ(dialogs_->calls, (QStringList{"BrowseFolder:", "OpenPlaylist:" + personalDir_,
                                          "SavePlaylist:" + personalDir_, "AddFile", "OpenPlaylist:",
                                          "BrowseFolder:" + folder}));
}

TEST_F(PlayerWindowTest, UnwritablePlaylistIsReported) {
  Create();
  dialogs_->savePlaylist = personalDir_ + "/no/such/folder/x.plf";
  Action("SavePL")->trigger();
  ASSERT_EQ(boxes_.Boxes().size(), 1);
  EXPECT_EQ(boxes_.Boxes().front().caption, "Zefo");
}

TEST_F(PlayerWindowTest, SelectingARowSelectsTheEntry) {
  TDarvPlayer& p = Create();
  p.Playlist().AddEntry("/x/a.mp3");
  p.Playlist().AddEntry("/x/b.mp3");
  // The playlist is itself the view's model, so its index can be set directly. The selection must
  // then agree both ways: from the view to the playlist here, and back to the view once the entry
  // has moved.
  test::Child<PlayerListView>(p, "PL")->setCurrentIndex(p.Playlist().index(0));
  EXPECT_EQ(p.Playlist().SelectedIndex(), 0);
  Action("ShaToDown")->trigger();
  EXPECT_EQ(p.Playlist().Path(1), "/x/a.mp3");
  EXPECT_EQ(test::Child<PlayerListView>(p, "PL")->currentIndex().row(), 1);
  Action("ClearPL")->trigger();
  // With no rows left there must be no current row either.
  EXPECT_FALSE(test::Child<PlayerListView>(p, "PL")->currentIndex().isValid());
}

TEST_F(PlayerWindowTest, ShortcutsActOnlyWhileTheWindowIsActive) {
  TDarvPlayer& p = Create();
  int quits = 0;
  p.SetQuitHook([&quits] { ++quits; });
  p.Playlist().AddEntry("/x/a.mp3");
  p.Playlist().AddEntry("/x/b.mp3");
  // Not active: nothing happens.
  QTest::keyClick(test::Child<PlayerListView>(p, "PL"), Qt::Key_F12);
  EXPECT_EQ(quits, 0);

  p.ShowAppClick();
  // Activation comes from the window system some time after the show call, and keys sent before it
  // would be ignored as above.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  test::Child<PlayerListView>(p, "PL")->setFocus();
  // Keys the list would otherwise take for itself.
  QTest::keyClick(test::Child<PlayerListView>(p, "PL"), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(p.Playlist().Paths(), (QList<QByteArray>{"/x/b.mp3", "/x/a.mp3"}));
  // Ctrl+A has moved b from row 1 to row 0 and it is still the selected entry, so Delete removes b
  // and leaves a.
  QTest::keyClick(test::Child<PlayerListView>(p, "PL"), Qt::Key_Delete);
  EXPECT_EQ(p.Playlist().Paths(), (QList<QByteArray>{"/x/a.mp3"}));
  QTest::keyClick(test::Child<PlayerListView>(p, "PL"), Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(p.Playback().Repeat());
  QTest::keyClick(test::Child<PlayerListView>(p, "PL"), Qt::Key_F12);
  // Exactly one: the F12 pressed before activation was dropped, not kept for later.
  EXPECT_EQ(quits, 1);
}

TEST_F(PlayerWindowTest, TagEditorOpensFromItsCommandsAndTheInfoLine) {
  TDarvPlayer& p = Create();
  int opened = 0;
  p.SetTagEditorHook([&opened] { ++opened; });
  Action("TagEdShow")->trigger();
  Action("xTagEdShow")->trigger();
  // Emits the view's signal directly, which tests the connection to the editor and not the mouse
  // handling.
  emit test::Child<InfoView>(p, "InfoView")->doubleClicked();
  EXPECT_EQ(opened, 3);
}

TEST_F(PlayerWindowTest, OptionsCommandsReachTheOptionsWindow) {
  TDarvPlayer& p = Create();
  Action("Options")->trigger();
  EXPECT_TRUE(opt_->isVisible());
  opt_->hide();
  Action("tOptShow")->trigger();
  EXPECT_TRUE(opt_->isVisible());
  opt_->hide();
  Action("ShowPL")->trigger();
  // ShowPL works through the options window, so its check box and the list must change together.
  EXPECT_FALSE(test::Child<QCheckBox>(*opt_, "PLOn")->isChecked());
  EXPECT_TRUE(test::Child<PlayerListView>(p, "PL")->isHidden());
  Action("xShowPL")->trigger();
  // The player window is not shown in this test, so isVisible() would be false in any case.
  // isVisibleTo() asks whether the list would show if its window did.
  EXPECT_TRUE(test::Child<PlayerListView>(p, "PL")->isVisibleTo(&p));
}

TEST_F(PlayerWindowTest, SegmentLoopCheckMarkIsSetByTheProgramOnly) {
  TDarvPlayer& p = Create();
  QAction* audireOn = Action("AudireOn");
  ASSERT_TRUE(audireOn->isCheckable());
  // Qt flips the mark of a checkable action on trigger(), so the handler has to set it back to the
  // real state of the loop.
  audireOn->trigger();  // not paused: the message, no check mark
  EXPECT_FALSE(audireOn->isChecked());
  EXPECT_EQ(boxes_.Boxes().size(), 1);
  p.Playback().SetSegmentLoopOn(true);
  EXPECT_TRUE(audireOn->isChecked());
  audireOn->trigger();  // not paused with the loop on: the loop ends
  EXPECT_FALSE(audireOn->isChecked());
  EXPECT_FALSE(p.Playback().SegmentLoopOn());
}

}  // namespace
}  // namespace zefo
