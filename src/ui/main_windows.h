// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program put together: the player's core and the five windows over it,
// from their creation in the start-up's order to their destruction in the
// reverse order: the splash TSplash, the core, the options window TOpt, the
// tag editor, the player window TDarvPlayer and the segment-loop dialog, then
// the media controls. The splash's wait ends in the deferred start.

#include "app/startup_windows.h"

#include <QString>

#include <memory>

namespace zefo {

class MprisService;
class PlayerCore;
class TAudire;
class TDarvPlayer;
class TOpt;
class TSplash;
class TTagEdit;

class MainWindows : public StartupWindows {
 public:
  MainWindows();
  ~MainWindows() override;

  void RegisterPlaylistType() override;
  bool Create() override;
  void ConnectHandoff(HandoffServer& server) override;
  void FirstRunAssociations() override;
  void SetPersonalDir(const QString& dir) override;
  void ShowMainWindow() override;
  void Destroy() override;

  // The deferred start: the first playlist, the splash hidden, the player
  // window shown when it was shown at the last exit (or always, without a
  // notification area), the tray icon switched on.
  void WaitSplashTimer();

  // The player without its windows; null before Create and after Destroy.
  PlayerCore* Core() const { return core_.get(); }
  TSplash* Splash() const { return splash_.get(); }
  TOpt* Opt() const { return opt_.get(); }
  TTagEdit* TagEdit() const { return tagEdit_.get(); }
  TDarvPlayer* DarvPlayer() const { return player_.get(); }
  TAudire* Audire() const { return audire_.get(); }
  // The player on the session bus for the desktop's media controls; null
  // before Create and after Destroy.
  MprisService* Mpris() const { return mpris_.get(); }

 private:
  std::unique_ptr<TSplash> splash_;
  std::unique_ptr<PlayerCore> core_;
  std::unique_ptr<TOpt> opt_;
  std::unique_ptr<TTagEdit> tagEdit_;
  std::unique_ptr<TDarvPlayer> player_;
  std::unique_ptr<TAudire> audire_;
  std::unique_ptr<MprisService> mpris_;
  // ShowMainWindow has run: the start-up's steps are over.
  bool startupOver_ = false;
  // The splash's wait ran out before that; the deferred start comes first
  // thing in the event loop.
  bool deferredStartWaiting_ = false;
};

}  // namespace zefo
