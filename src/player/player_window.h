// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TDarvPlayer, the player window: the playlist PL, the volume bar Volu and the
// panel ToolPan with the tool bar Toolz, the position bar Poz and the info
// line InfoView, under the main menu MainBar, with the tray icon and its menu.
// The window builds the controls and binds them to the player's core (the
// playlist model, the transport and the info line), which holds the
// behaviour; its handlers call the core.

#include "dialogs/player_window_port.h"
#include "playback/player_core.h"
#include "player/player_commands.h"
#include "player/player_layout.h"
#include "player/player_presenter.h"
#include "widgets/file_drop.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QFrame;
class QToolBar;

namespace zefo {

class InfoView;
class PlayerActions;
class PlayerDialogs;
class PlayerListView;
class PlayerSlider;
class PlayerTray;
class TOpt;

class TDarvPlayer : public QMainWindow, public PlayerWindowPort {
  Q_OBJECT

 public:
  // The window at design size over `core`, which outlives it. The options
  // window must exist: the creation reads its buffer bar and applies its
  // settings to this window.
  TDarvPlayer(PlayerCore& core, TOpt& options, QWidget* parent = nullptr);
  ~TDarvPlayer() override;

  static constexpr QSize kDesignSize{300, 247};

  // The creation steps: starts the engine (false when it fails: its box was
  // shown and the program has to end), then restores the list font, the check
  // marks, the volume, the options' settings, SavedVolume and the geometry.
  bool FormCreate();
  // The destruction steps: the volume, the saved playlist, the engine
  // shutdown and the window's settings. A playlist that cannot be saved is
  // reported and the remaining steps still run.
  void FormDestroy();

  void SetPersonalDir(const QString& dir) { personalDir_ = dir; }
  const QString& PersonalDir() const { return personalDir_; }
  // Replaces the desktop's file dialogs (tests answer them).
  void SetDialogs(std::unique_ptr<PlayerDialogs> dialogs);
  // What the tag editor command and a double click on the info line open.
  void SetTagEditorHook(std::function<void()> hook) { tagEditor_ = std::move(hook); }
  // What ends the program after ExitZefoClick has stored SW.
  void SetQuitHook(std::function<void()> hook) { quit_ = std::move(hook); }

  PlayerCore& Core() { return core_; }
  PlaylistModel& Playlist() { return core_.Playlist(); }
  Transport& Playback() { return core_.Playback(); }
  const PlayerPresenter& Presenter() const { return presenter_; }
  PlayerTray& Tray() { return *tray_; }

  // Runs the handler behind a menu item, tool button or tray item. An error
  // that ends the command is shown in the error box; the program goes on.
  void Run(PlayerCommand command);

  // Files, folders and playlist files dropped on the list or the window:
  // appended as the add-file and add-folder commands add them, in drop
  // order, a playlist file's entries in its order, once the drop is over.
  // The labelling runs in steps between events (the core's Import()).
  void DropPaths(const QList<QByteArray>& paths);

  void ShowAppClick();
  void HideAppClick();
  void ExitZefoClick();
  // The user's close box: hides the window, or minimises it where there is no
  // notification area to bring it back from.
  void CloseBoxClick();
  void xTagEdShowClick();

  // The transport's handlers: Play/Pause, Stop, Back, Next, a double click
  // on an entry, a press on the position bar, the segment loop's item.
  void xPlayOrPauseClick();
  void xStopClick();
  void xGoBackClick();
  void xGoNextClick();
  void PLDblClick();
  void PozEnter();
  void AudireOnClick();

  // Whether the desktop has a notification area: decides the task-bar
  // button, the close box and whether the window must be shown at start.
  bool TrayAvailable() const { return trayAvailable_; }
  void UpdateTrayAvailability();

  // PlayerWindowPort
  QWidget* PlayerWidget() override { return this; }
  QWidget* PlaylistView() override;
  int ToolPanelHeight() const override;
  void FormResize() override;
  void HidePlayer() override { HideAppClick(); }
  void ShowPlayer() override { ShowAppClick(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildClientArea();
  void BuildToolPanel();
  void BindTransport();
  void BindMediaKeys();
  void BindSlider(PlayerSlider* slider, TrackBar& bar);
  void ApplyWindowFlags();
  void RestoreGeometry(const QRect& stored);
  PlayerLayout CurrentLayout() const;

  void Dispatch(PlayerCommand command);
  void SavePLClick();
  void LoadPLClick();
  void PlayPLMuClick();
  void xAddFileClick();
  void xAddFolderClick();
  void PlayFldClick();

  PlayerCore& core_;
  TOpt& options_;
  PlayerPresenter presenter_;
  std::unique_ptr<PlayerDialogs> dialogs_;
  std::function<void()> tagEditor_;
  std::function<void()> quit_;
  QString personalDir_;
  bool trayAvailable_ = false;
  FileDrop fileDrop_;

  // The controls; their object names are the design's names (PL, Volu,
  // ToolPan, Toolz, Poz, InfoView; MainBar and the actions by their items).
  PlayerActions* actions_ = nullptr;
  PlayerTray* tray_ = nullptr;
  PlayerListView* pl_ = nullptr;
  PlayerSlider* volu_ = nullptr;
  QFrame* toolPan_ = nullptr;
  QToolBar* toolz_ = nullptr;
  PlayerSlider* poz_ = nullptr;
  zefo::InfoView* infoView_ = nullptr;
};

}  // namespace zefo
