// SPDX-License-Identifier: GPL-3.0-or-later
// A hand-off that arrives while the splash waits, and the deferred start
// after it, with the five windows, the real transport and the engine: the
// deferred start replaces what the hand-off loaded, or extends it, and the
// entry that plays is the selected one.

#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "player_test_support.h"
#include "settings/paths.h"
#include "test_env.h"
#include "tray/tray_icon.h"
#include "ui/main_windows.h"
#include "player/player_window.h"
#include "dialogs/splash_window.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <string>
#include <vector>

namespace zefo {
namespace {

QByteArray Media(const char* name) { return QFile::encodeName(test::Fixture(QString::fromLatin1(name))); }

class SplashHandoff : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFirstRunSettings();
    personalDir_ = test::NewTempDir(QStringLiteral("personal"));
    saved_ = {Media("cbr128_5s.mp3"), Media("mono_22k_3s.ogg")};
    test::WriteFile(personalDir_ + "/default.plf", saved_.join("\r\n") + "\r\n");
  }
  void TearDown() override {
    if (windows_) windows_->Destroy();
  }

  // The start with `args` up to the splash, then a hand-off of `handedOff`
  // during its wait.
  void StartAndHandOff(const std::vector<std::string>& args, const QList<QByteArray>& handedOff) {
    std::vector<const char*> argv{"zefo"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
    windows_ = std::make_unique<MainWindows>();
    ASSERT_TRUE(windows_->Create());
    server_ = std::make_unique<HandoffServer>(InstancePaths::ForUser().socket);
    windows_->ConnectHandoff(*server_);
    windows_->SetPersonalDir(personalDir_);
    windows_->ShowMainWindow();
    ASSERT_TRUE(windows_->Splash()->isVisible());

    test::WriteFile(InstancePaths::ForUser().handoff, handedOff.join("\r\n") + "\r\n");
    emit server_->handoffRequested();
    ASSERT_EQ(Player().Playlist().Paths(), handedOff);
    ASSERT_EQ(Player().Presenter().PlayImageIndex(), 1) << "the handed-off list plays";
    handOffStream_ = Player().Playback().Stream();
  }
  TDarvPlayer& Player() { return *windows_->DarvPlayer(); }

  QString personalDir_;
  QList<QByteArray> saved_;
  std::unique_ptr<MainWindows> windows_;
  std::unique_ptr<HandoffServer> server_;
  HSTREAM handOffStream_ = 0;
};

TEST_F(SplashHandoff, WithoutParametersTheSavedPlaylistReplacesItAndTheHandedOffTrackPlaysOn) {
  StartAndHandOff({}, {Media("tone_5s.ogg"), Media("tone_44k_stereo_16_5s.wav")});
  windows_->WaitSplashTimer();
  EXPECT_EQ(Player().Playlist().Paths(), saved_);
  EXPECT_EQ(Player().Playlist().SelectedIndex(), 0);
  EXPECT_EQ(Player().Playback().Stream(), handOffStream_) << "nothing else is played";
  EXPECT_EQ(Player().Presenter().PlayImageIndex(), 1);
}

TEST_F(SplashHandoff, APlaylistParameterReplacesItAndItsFirstEntryPlays) {
  const QString list = test::NewTempDir(QStringLiteral("lists")) + "/start.plf";
  const QList<QByteArray> entries{Media("layer2_5s.mp2"), Media("mono_22k_3s.ogg")};
  test::WriteFile(list, entries.join("\r\n") + "\r\n");
  StartAndHandOff({QFile::encodeName(list).toStdString()}, {Media("tone_5s.ogg")});
  windows_->WaitSplashTimer();
  EXPECT_EQ(Player().Playlist().Paths(), entries);
  EXPECT_EQ(Player().Playlist().SelectedIndex(), 0);
  EXPECT_NE(Player().Playback().Stream(), handOffStream_);
  EXPECT_EQ(Player().windowTitle(), Player().Playlist().Label(0));
}

TEST_F(SplashHandoff, AnAudioFileParameterExtendsItAndEntry0IsSelectedAndPlays) {
  const QByteArray file = Media("cbr128_5s.mp3");
  const QList<QByteArray> handedOff{Media("tone_5s.ogg"), Media("tone_44k_stereo_16_5s.wav")};
  StartAndHandOff({file.toStdString()}, handedOff);
  windows_->WaitSplashTimer();
  EXPECT_EQ(Player().Playlist().Paths(), handedOff + QList<QByteArray>{file});
  // Entry 0 plays, and it is the selected one: caption and tooltip name it.
  EXPECT_EQ(Player().Playlist().SelectedIndex(), 0);
  EXPECT_NE(Player().Playback().Stream(), handOffStream_) << "entry 0 starts again";
  EXPECT_EQ(Player().Presenter().PlayImageIndex(), 1);
  EXPECT_EQ(Player().windowTitle(), Player().Playlist().Label(0));
  EXPECT_EQ(Player().Tray().Hint(), Player().Playlist().Label(0));
}

}  // namespace
}  // namespace zefo
