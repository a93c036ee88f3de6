// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_windows.h"

#include "app/exit_request.h"
#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "app/quit_on_signals.h"
#include "mpris/mpris_service.h"
#include "playback/player_core.h"
#include "playlist/audio_extensions.h"
#include "playlist/playlist_commands.h"
#include "settings/message_box.h"
#include "settings/paths.h"
#include "dialogs/audire_window.h"
#include "ui/dialog_binding.h"
#include "dialogs/opt_window.h"
#include "ui/player_deferred_start.h"
#include "player/player_settings.h"
#include "player/player_window.h"
#include "dialogs/splash_window.h"
#include "dialogs/tag_edit_window.h"
#include "tray/tray_icon.h"
#include "dialogs/zefo_file_types.h"

#include <QTimer>

#include <utility>

namespace zefo {

MainWindows::MainWindows() = default;

MainWindows::~MainWindows() { Destroy(); }

void MainWindows::RegisterPlaylistType() { ZefoFileTypes(MyExts()).FirstRunPlaylistType(); }

void MainWindows::FirstRunAssociations() { ZefoFileTypes(MyExts()).FirstRunAssociations(); }

bool MainWindows::Create() {
  splash_ = std::make_unique<TSplash>();
  QObject::connect(splash_.get(), &TSplash::deferredStartDue, splash_.get(), [this] {
    // The wait runs out inside a box of the start-up when the box stays open
    // past it; the player window is not complete then, nor is the personal
    // folder known.
    if (startupOver_) {
      WaitSplashTimer();
    } else {
      deferredStartWaiting_ = true;
    }
  });
  // The splash is on the screen while the other windows are made.
  splash_->ShowAtOnce();
  core_ = std::make_unique<PlayerCore>();
  opt_ = std::make_unique<TOpt>();
  // Once a start: the moment to mend the user's desktop entry.
  ZefoFileTypes(MyExts()).TidyDesktopEntry();
  tagEdit_ = std::make_unique<TTagEdit>();
  player_ = std::make_unique<TDarvPlayer>(*core_, *opt_);
  // Also from a box of the start-up, through the media controls' Quit.
  player_->SetQuitHook([] { ExitProgram(); });
  if (!player_->FormCreate()) {
    // Nothing was restored, so nothing is saved.
    player_.reset();
    tagEdit_.reset();
    opt_.reset();
    core_.reset();
    splash_.reset();
    return false;
  }
  audire_ = std::make_unique<TAudire>();
  ConnectDialogs(*core_, *player_, *tagEdit_, *audire_);
  TDarvPlayer* player = player_.get();
  mpris_ = std::make_unique<MprisService>(
      core_->Playback(), core_->Playlist(),
      MprisPlayer::Hooks{[player] { player->Run(PlayerCommand::ShowAppClick); },
                         [player] { player->Run(PlayerCommand::ExitZefoClick); }});
  return true;
}

void MainWindows::ConnectHandoff(HandoffServer& server) {
  PlayerCore* core = core_.get();
  const QString handoffFile = InstancePaths::ForUser().handoff;
  QObject::connect(&server, &HandoffServer::handoffRequested, core, [core, handoffFile] {
    RunGuarded([core, &handoffFile] { ReceiveHandoff(core->Playlist(), core->Playback(), handoffFile); });
  });
}

void MainWindows::SetPersonalDir(const QString& dir) {
  if (player_) player_->SetPersonalDir(dir);
}

void MainWindows::ShowMainWindow() {
  if (!splash_) return;
  splash_->show();
  startupOver_ = true;
  if (std::exchange(deferredStartWaiting_, false))
    QTimer::singleShot(0, splash_.get(), [this] { WaitSplashTimer(); });
}

void MainWindows::WaitSplashTimer() {
  LoadStartPlaylist(core_->Playlist(), core_->Playback(), CommandLineFiles(), player_->PersonalDir());
  splash_->hide();
  player_->UpdateTrayAvailability();
  if (ReadWindowShown() || !player_->TrayAvailable()) player_->ShowAppClick();
  player_->Tray().SetActive(true);
}

void MainWindows::Destroy() {
  // The playlist and every setting are written before the user hears of what
  // failed; after SIGTERM or SIGINT nobody is there to close a box, and the
  // report goes to standard error.
  HeldMessages held;
  mpris_.reset();
  audire_.reset();
  if (player_) {
    player_->FormDestroy();
    player_.reset();
  }
  tagEdit_.reset();
  if (opt_) {
    opt_->SaveSettings();
    opt_.reset();
  }
  core_.reset();
  held.Release(&QuitOnSignals::Caught);
  splash_.reset();
}

}  // namespace zefo
