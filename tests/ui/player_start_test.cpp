// SPDX-License-Identifier: GPL-3.0-or-later
// The deferred start's first playlist, and the five windows from creation to
// destruction with the hand-off reaching the player window.

#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "playback/entry_labeller.h"
#include "player_test_support.h"
#include "playlist/playback_control.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "settings/io_error.h"
#include "settings/keys.h"
#include "settings/paths.h"
#include "settings/registry.h"
#include "recorded_log.h"
#include "test_env.h"
#include "dialogs/audire_window.h"
#include "ui/main_windows.h"
#include "dialogs/opt_window.h"
#include "ui/player_deferred_start.h"
#include "player/player_window.h"
#include "dialogs/splash_window.h"
#include "dialogs/tag_edit_window.h"
#include "tray/tray_icon.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>

namespace zefo {
namespace {

// Tests start-up at two levels. The DeferredStartTest cases call LoadStartPlaylist on a bare model
// with a playback that only records its calls, so list, selection and played paths are checked
// without windows or sound. The MainWindowsTest cases create the real windows, drive them by
// direct calls or an emitted signal instead of waiting for timers, and read the outcome from the
// windows, the settings key and default.plf.
class RecordedPlayback : public PlaybackControl {
 public:
  QList<QByteArray> played;
  int stops = 0;
  void StopPlayback() override { ++stops; }
  void PlayFile(const QByteArray& path) override { played.append(path); }
  void SetOutputVolume(int) override {}
};

class DeferredStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    personalDir_ = test::NewTempDir(QStringLiteral("personal"));
    // No case passes these two paths itself, so finding them in the model means the saved playlist
    // was read.
    test::WriteFile(personalDir_ + "/default.plf", "/saved/one.mp3\r\n/saved/two.mp3\r\n");
    folder_ = test::NewTempDir(QStringLiteral("files"));
  }
  void Start(const QByteArrayList& files) { LoadStartPlaylist(model_, playback_, files, personalDir_); }

  QString personalDir_;
  QString folder_;
  PlaylistModel model_{EntryLabeller()};
  RecordedPlayback playback_;
};

TEST_F(DeferredStartTest, WithoutParametersTheSavedPlaylistComesBackUnplayed) {
  Start({});
  EXPECT_EQ(model_.Paths(), (QList<QByteArray>{"/saved/one.mp3", "/saved/two.mp3"}));
  // The first entry is selected but not played: the saved list is only brought back.
  EXPECT_EQ(model_.SelectedIndex(), 0);
  EXPECT_TRUE(playback_.played.isEmpty());
}

TEST_F(DeferredStartTest, WithoutAPersonalFolderNothingIsLoadedAndOneLineSaysWhy) {
  // The recorder has to exist before the load, which logs the line counted below.
  test::RecordedLog log;
  LoadStartPlaylist(model_, playback_, {}, QString());
  EXPECT_TRUE(model_.IsEmpty());
  EXPECT_TRUE(playback_.played.isEmpty());
  ASSERT_EQ(test::RecordedLog::Lines().size(), 1) << test::RecordedLog::Lines().join('\n').toStdString();
  EXPECT_TRUE(test::RecordedLog::Lines().first().startsWith("zefo.playlist: "))
      << test::RecordedLog::Lines().first().toStdString();
}

TEST_F(DeferredStartTest, APlaylistInAnyCaseIsLoadedAndPlayed) {
  test::WriteFile(folder_ + "/Mix.Plf", "/mix/a.ogg\r\n/mix/b.wav\r\n");
  Start({QFile::encodeName(folder_ + "/Mix.Plf")});
  EXPECT_EQ(model_.Paths(), (QList<QByteArray>{"/mix/a.ogg", "/mix/b.wav"}));
  // Both entries are listed, but only the first is handed to playback.
  EXPECT_EQ(playback_.played, (QList<QByteArray>{"/mix/a.ogg"}));
  EXPECT_EQ(model_.SelectedIndex(), 0);
}

TEST_F(DeferredStartTest, AnAudioFileIsPlayedAlone) {
  Start({"/music/Song.MP3"});
  EXPECT_EQ(model_.Paths(), (QList<QByteArray>{"/music/Song.MP3"}));
  EXPECT_EQ(playback_.played, (QList<QByteArray>{"/music/Song.MP3"}));
}

TEST_F(DeferredStartTest, AnyOtherFileAddsNothingAndSkipsTheSavedPlaylist) {
  Start({"/docs/notes.txt"});
  // Falling back to the saved playlist would give a count of 2 here.
  EXPECT_EQ(model_.Count(), 0);
  EXPECT_TRUE(playback_.played.isEmpty());
}

TEST_F(DeferredStartTest, AnUnreadableFileIsReportedAndTheStartGoesOn) {
  // Reading the file's tag fails after it was opened.
  model_.SetLabeller([](const QByteArray&) -> QString { throw IoError(5); });
  test::RecordedBoxes boxes;
  Start({"/music/broken.mp3"});
  // Start returns normally although the labeller throws: the IoError ends up as one box carrying
  // its number, and playback is not reached.
  ASSERT_EQ(boxes.Boxes().size(), 1);
  EXPECT_EQ(boxes.Boxes().front().caption, "Zefo");
  EXPECT_EQ(boxes.Boxes().front().text, "I/O error 5");
  EXPECT_TRUE(playback_.played.isEmpty());
}

TEST_F(DeferredStartTest, SeveralFilesAreOnePlaylistInTheirOrderAndTheFirstPlays) {
  // The last line has no line end, and b.wav must still be read.
  test::WriteFile(folder_ + "/mix.plf", "/mix/a.ogg\r\n/mix/b.wav");
  // Four arguments give four entries: one.mp3, the two from mix.plf in its place, nothing for
  // notes.txt, then two.mp2.
  Start({"/music/one.mp3", QFile::encodeName(folder_ + "/mix.plf"), "/docs/notes.txt", "/music/two.mp2"});
  EXPECT_EQ(model_.Paths(),
            (QList<QByteArray>{"/music/one.mp3", "/mix/a.ogg", "/mix/b.wav", "/music/two.mp2"}));
  EXPECT_EQ(model_.SelectedIndex(), 0);
  EXPECT_EQ(playback_.played, (QList<QByteArray>{"/music/one.mp3"}));
}

// SetUp fixes the command line and the settings key before a case creates its windows. A case that
// needs another value overwrites it before Create, as is done with SW below.
class MainWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Started without parameters, whatever the test runner passed.
    const char* const argv[] = {"zefo"};
    SetCommandLine(1, argv);
    test::WriteFirstRunSettings();
    personalDir_ = test::NewTempDir(QStringLiteral("personal"));
  }
  QString personalDir_;
};

TEST_F(MainWindowsTest, CreatesFiveWindowsShowingTheSplashAndTheDeferredStartShowsThePlayer) {
  MainWindows windows;
  windows.Create();
  ASSERT_NE(windows.Splash(), nullptr);
  ASSERT_NE(windows.Opt(), nullptr);
  ASSERT_NE(windows.TagEdit(), nullptr);
  ASSERT_NE(windows.DarvPlayer(), nullptr);
  ASSERT_NE(windows.Audire(), nullptr);
  // The splash is shown while the others are made; they stay hidden.
  EXPECT_TRUE(windows.Splash()->isVisible());
  for (QWidget* w : {static_cast<QWidget*>(windows.Opt()), static_cast<QWidget*>(windows.TagEdit()),
                     static_cast<QWidget*>(windows.DarvPlayer()), static_cast<QWidget*>(windows.Audire())})
    EXPECT_FALSE(w->isVisible());
  test::WriteFile(personalDir_ + "/default.plf", "/saved/one.mp3\r\n");
  windows.SetPersonalDir(personalDir_);
  windows.ShowMainWindow();
  // ShowMainWindow alone changes nothing visible: the splash stays and the tray icon is not active
  // until the splash's timer step has run.
  EXPECT_TRUE(windows.Splash()->isVisible());
  EXPECT_FALSE(windows.DarvPlayer()->Tray().Active());

  // Calling the timer's handler directly runs the deferred start at once: it hides the splash,
  // shows the player, activates the tray icon and loads default.plf.
  windows.Splash()->WaitSplashTimer();
  EXPECT_FALSE(windows.Splash()->isVisible());
  EXPECT_TRUE(windows.DarvPlayer()->isVisible());
  EXPECT_TRUE(windows.DarvPlayer()->Tray().Active());
  EXPECT_EQ(windows.DarvPlayer()->Playlist().Paths(), (QList<QByteArray>{"/saved/one.mp3"}));
  EXPECT_EQ(windows.DarvPlayer()->Tray().DefaultItem()->text(), "Скрыть");

  // SetUp stored 100 for L, so reading 123 after Destroy proves that the position was saved on the
  // way out.
  windows.DarvPlayer()->move(123, 77);
  windows.Destroy();
  // Destroy clears the pointer, so anything wanted from the player window must be read before it.
  EXPECT_EQ(windows.DarvPlayer(), nullptr);
  EXPECT_EQ(ReadRegStr(RegKey, val::L), "123");
  // BUF is not among the values SetUp writes into the emptied key, so the 4 comes from the
  // program.
  EXPECT_EQ(ReadRegStr(RegKey, val::BUF), "4");
  EXPECT_EQ(test::ReadFile(personalDir_ + "/default.plf"), QByteArray("/saved/one.mp3\r\n"));
}

TEST_F(MainWindowsTest, WindowHiddenAtExitStaysHiddenOnlyWithANotificationArea) {
  WriteRegStr(RegKey, val::SW, QStringLiteral("0"));
  MainWindows windows;
  windows.Create();
  windows.SetPersonalDir(personalDir_);
  windows.ShowMainWindow();
  windows.Splash()->WaitSplashTimer();
  // Without one the window is the only way to the program.
  EXPECT_EQ(windows.DarvPlayer()->isVisible(), !PlayerTray::Available());
  // The icon is activated in both cases, even where no notification area is available.
  EXPECT_TRUE(windows.DarvPlayer()->Tray().Active());
}

TEST_F(MainWindowsTest, TagEditorOpensFromThePlayerWindow) {
  MainWindows windows;
  windows.Create();
  TDarvPlayer& player = *windows.DarvPlayer();
  player.Playlist().AddEntry(QFile::encodeName(test::Fixture(QStringLiteral("id3v2_and_v1_5s.mp3"))));
  player.Run(PlayerCommand::xTagEdShowClick);
  EXPECT_TRUE(windows.TagEdit()->isVisible());
  windows.Destroy();
}

TEST_F(MainWindowsTest, HandoffReplacesThePlaylistAndPlaysIt) {
  MainWindows windows;
  windows.Create();
  HandoffServer server(InstancePaths::ForUser().socket);
  windows.ConnectHandoff(server);
  TDarvPlayer& player = *windows.DarvPlayer();
  player.Playlist().AddEntry("/old/x.mp3");
  const QString fixture = test::Fixture(QStringLiteral("tone_5s.ogg"));
  // The signal carries no paths, so the file must be complete before it is emitted.
  test::WriteFile(InstancePaths::ForUser().handoff, QFile::encodeName(fixture) + "\r\n");
  emit server.handoffRequested();
  // The earlier /old/x.mp3 is gone: a hand-off replaces the list and does not append to it.
  EXPECT_EQ(player.Playlist().Paths(), (QList<QByteArray>{QFile::encodeName(fixture)}));
  EXPECT_EQ(player.windowTitle(), player.Playlist().Label(0));
  // Taking over a playlist does not bring up a window that was not shown.
  EXPECT_FALSE(player.isVisible());
  windows.Destroy();
}

}  // namespace
}  // namespace zefo
