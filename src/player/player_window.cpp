// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_window.h"

#include "app/zefo_application.h"
#include "playback/engine_lifecycle.h"
#include "mpris/media_commands.h"
#include "playlist/playlist_commands.h"
#include "playlist/plf_file.h"
#include "widgets/accessible_texts.h"
#include "widgets/info_view.h"
#include "dialogs/opt_window.h"
#include "widgets/pictures.h"
#include "player/player_actions.h"
#include "player/player_control_texts.h"
#include "player/player_dialogs.h"
#include "player/player_geometry.h"
#include "player/player_list_view.h"
#include "player/player_settings.h"
#include "widgets/player_slider.h"
#include "widgets/slider_reading.h"
#include "x11/player_x11.h"
#include "dialogs/playlist_visibility.h"
#include "widgets/show_in_front.h"
#include "tray/tray_icon.h"
#include "x11/window_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace zefo {

namespace {

// Builds the player window's controls, ties them to the core and turns user actions into calls on
// the transport and the playlist. The constructor creates the controls before binding them;
// FormCreate then starts the engine and restores the settings, and FormDestroy saves them and
// shuts the engine down. Menu and tool bar commands go through Run, which guards Dispatch, while
// state comes back through the signals of the transport and the presenter. The window flags, the
// task-bar hint and the close box all depend on trayAvailable_, which UpdateTrayAvailability keeps
// up to date.
std::array<QIcon, TrayAnimation::kFrames> TrayFrames() {
  return {TrayFrame(0), TrayFrame(1), TrayFrame(2)};
}

// The primary screen's area is put first and skipped in the loop, so it is listed once. Without
// any screen the list is empty.
QList<QRect> AvailableScreens() {
  QList<QRect> areas;
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas.append(primary->availableGeometry());
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) areas.append(screen->availableGeometry());
  return areas;
}

}  // namespace

TDarvPlayer::TDarvPlayer(PlayerCore& core, TOpt& options, QWidget* parent)
    : QMainWindow(parent),
      core_(core),
      options_(options),
      presenter_(core.Playback()),
      dialogs_(std::make_unique<QtPlayerDialogs>(this)) {
  setObjectName(QStringLiteral("TDarvPlayer"));
  setWindowTitle(presenter_.Caption());
  setWindowIcon(WindowIcon());
  resize(kDesignSize);
  // Has to be known before ApplyWindowFlags, which reads it to decide on the minimise button.
  trayAvailable_ = PlayerTray::Available();
  ApplyWindowFlags();
  BuildControls();
  BindTransport();
  BindMediaKeys();
  setAcceptDrops(true);
  // The check waits for the next pass of the event loop instead of running inside the watcher's
  // callback. With the window as the timer's context, a pending check is dropped when the window
  // is destroyed.
  new TrayHostWatcher([this] { QTimer::singleShot(0, this, &TDarvPlayer::UpdateTrayAvailability); }, this);
}

// takeCentralWidget hands ownership to the caller, hence the delete. Left to the base class, the
// client area would be destroyed only after this class's own members are gone.
TDarvPlayer::~TDarvPlayer() {
  // The controls go while the playlist and the info line they show still exist.
  delete takeCentralWidget();
}

void TDarvPlayer::ApplyWindowFlags() {
  // Sizeable with the close box only; without a notification area the window
  // must be able to go to the task bar instead.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (!trayAvailable_) flags |= Qt::WindowMinimizeButtonHint;
  if (flags != windowFlags()) setWindowFlags(flags);
}

// The menus come first because BuildToolPanel fills the tool bar from actions_. The accessible
// texts and slider readings come last because they are applied to finished controls.
void TDarvPlayer::BuildControls() {
  BuildMenus();
  BuildClientArea();
  ApplyAccessibleTexts(*this, PlayerControlTexts());
  SetSliderReading(*volu_, {true, VolumeWords});
  SetSliderReading(*poz_, {false, PositionWords});
}

void TDarvPlayer::BuildMenus() {
  actions_ = new PlayerActions(this, [](int index) { return Picture(index); });
  menuBar()->setObjectName(QStringLiteral("MainBar"));
  actions_->BuildMainBar(menuBar());
  connect(actions_, &PlayerActions::command, this, &TDarvPlayer::Run);

  auto* popup = new QMenu(this);
  actions_->BuildPopupMenu(popup);
  // ExitZefoClick later compares the tray's default item with the HideApp action given here.
  tray_ = new PlayerTray(popup, actions_->Action(QStringLiteral("ShowApp")), actions_->Action(QStringLiteral("HideApp")),
                         TrayFrames(), this);
  // captionChanged is not connected until BindTransport, so the caption of the moment is passed on
  // by hand.
  tray_->SetHint(presenter_.Caption());
}

void TDarvPlayer::BuildClientArea() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client);
  // The list, the volume bar and the tool panel are in no layout; the client area's resize events,
  // caught in eventFilter, are what make FormResize place them.
  client->installEventFilter(this);

  const PlayerLayout design = DesignLayout();
  pl_ = new PlayerListView(core_.Playlist(), client);
  pl_->setGeometry(design.pl);

  volu_ = new PlayerSlider(Qt::Vertical, client);
  volu_->setObjectName(QStringLiteral("Volu"));
  volu_->setGeometry(design.volu);
  // Position 0 at the top.
  volu_->setInvertedAppearance(true);
  // Goes with the inverted appearance: otherwise Page Up would raise the value and so move the
  // handle down, away from position 0.
  volu_->setInvertedControls(true);

  toolPan_ = new QFrame(client);
  toolPan_->setObjectName(QStringLiteral("ToolPan"));
  toolPan_->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  toolPan_->setGeometry(design.toolPan);
  BuildToolPanel();

  // Needs toolz_, which BuildToolPanel has just created. The position bar is left out, as it takes
  // no focus from the Tab key.
  setTabOrder(pl_, volu_);
  setTabOrder(volu_, toolz_);
  // A double click does not pass through Run, so it brings its own guard.
  connect(pl_, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { PLDblClick(); }); });
  connect(pl_, &PlayerListView::pathsDropped, this, &TDarvPlayer::DropPaths);
}

void TDarvPlayer::BuildToolPanel() {
  auto* stack = new QVBoxLayout(toolPan_);
  // The bevels are 2 pixels wide; the controls sit just inside them.
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  // The stretch takes up spare height, which keeps the rows below it at the bottom of the panel.
  stack->addStretch(1);

  toolz_ = new QToolBar(toolPan_);
  toolz_->setMovable(false);
  toolz_->setFloatable(false);
  toolz_->setStyleSheet(QStringLiteral("QToolBar { border: none; border-bottom: 1px solid palette(mid);"
                                       " background: transparent; spacing: 0px; padding: 0px; }"
                                       " QToolBar::separator { width: 8px; }"));
  actions_->BuildToolBar(toolz_);
  toolz_->setFixedHeight(28);
  // Without this policy the Tab key would pass over the tool bar itself.
  toolz_->setFocusPolicy(Qt::TabFocus);

  poz_ = new PlayerSlider(Qt::Horizontal, toolPan_);
  poz_->setObjectName(QStringLiteral("Poz"));
  poz_->setFixedHeight(20);
  // Only a mouse press gives it the focus, which pauses playback.
  poz_->setFocusPolicy(Qt::ClickFocus);

  // The view is given a function rather than a number, so it can ask for the position at the
  // moment it needs it.
  infoView_ = new zefo::InfoView(core_.Info(), [this] { return core_.Playback().Position(); }, toolPan_);
  connect(infoView_, &InfoView::doubleClicked, this, [this] { Run(PlayerCommand::xTagEdShowClick); });

  stack->addWidget(toolz_);
  stack->addWidget(poz_);
  stack->addWidget(infoView_);
}

// Copies the bar's present state, since signals report later changes only, and then binds both
// ways. This does not go round in circles, because QSlider emits valueChanged only for a new
// value: a drag to 40 sets the bar to 40, and the positionChanged that comes back sets 40 again,
// which emits nothing.
void TDarvPlayer::BindSlider(PlayerSlider* slider, TrackBar& bar) {
  // The range has to precede the value, since a slider clamps to the range it has: with Qt's
  // default of 0 to 99, a position of 150 would be cut to 99.
  slider->setRange(bar.Minimum(), bar.Maximum());
  slider->setValue(bar.Position());
  slider->setEnabled(bar.Enabled());
  slider->SetHandleVisible(bar.SliderVisible());
  connect(slider, &QSlider::valueChanged, &bar, &TrackBar::SetPosition);
  connect(&bar, &TrackBar::positionChanged, slider, &QSlider::setValue);
  // The connection ends with either object, so the captured reference is used only while the bar
  // exists.
  connect(&bar, &TrackBar::maximumChanged, slider, [slider, &bar] { slider->setRange(bar.Minimum(), bar.Maximum()); });
  connect(&bar, &TrackBar::enabledChanged, slider, &QWidget::setEnabled);
  connect(&bar, &TrackBar::sliderVisibleChanged, slider, &PlayerSlider::SetHandleVisible);
}

void TDarvPlayer::BindTransport() {
  Transport& transport = core_.Playback();
  BindSlider(volu_, transport.VolumeBar());
  BindSlider(poz_, transport.PositionBar());
  connect(poz_, &PlayerSlider::focusEntered, this, &TDarvPlayer::PozEnter);

  // Picture, caption and tray animation all follow from one index. The presenter stores the new
  // index before it emits, so its getters already answer for the new state here.
  connect(&presenter_, &PlayerPresenter::playImageChanged, this, [this](int imageIndex) {
    actions_->SetPlayImage(imageIndex);
    actions_->SetPlayCaption(presenter_.PlayOrPauseCaption());
    tray_->SetAnimated(presenter_.TrayAnimated());
  });
  connect(&presenter_, &PlayerPresenter::captionChanged, this, [this](const QString& caption) {
    setWindowTitle(caption);
    tray_->SetHint(caption);
  });

  QAction* autoRepeat = actions_->Action(QStringLiteral("AutoRepeat"));
  QAction* mixPL = actions_->Action(QStringLiteral("MixPL"));
  QAction* audireOn = actions_->Action(QStringLiteral("AudireOn"));
  // These two items are bound both ways and have no case in Dispatch. An action emits toggled only
  // when its check mark really changes, so the answering signal ends the round trip.
  connect(autoRepeat, &QAction::toggled, &transport, &Transport::SetRepeat);
  connect(mixPL, &QAction::toggled, &transport, &Transport::SetShuffle);
  connect(&transport, &Transport::repeatChanged, autoRepeat, &QAction::setChecked);
  connect(&transport, &Transport::shuffleChanged, mixPL, &QAction::setChecked);
  // One way only: the command runs AudireOnClick, and the check mark follows what the transport
  // reports.
  connect(&transport, &Transport::segmentLoopChanged, audireOn, &QAction::setChecked);

  connect(&presenter_, &PlayerPresenter::focusRequested, this, [this](PlayerPresenter::FocusTarget target) {
    if (target == PlayerPresenter::FocusTarget::Playlist)
      pl_->setFocus();
    else
      toolz_->setFocus();
  });
  // The probes are asked each time playback resumes, so they answer for the window as it is then.
  // Both lambdas use this, which holds because the presenter is a member of the window.
  presenter_.SetViewProbes({[this] { return isVisible(); }, [this] { return !pl_->isHidden(); }});
}

void TDarvPlayer::BindMediaKeys() {
  // The keyboard's media keys while this window is active; desktops that
  // route them elsewhere reach the player through its media controls.
  for (const MediaKey& mediaKey : MediaKeys()) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(mediaKey.key));
    action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut takes effect only once its action belongs to a widget.
    addAction(action);
    // Copied, because the loop variable is gone by the time the key is pressed.
    const MediaCommand command = mediaKey.command;
    connect(action, &QAction::triggered, this,
            [this, command] { RunGuarded([this, command] { RunMediaCommand(command, core_.Playback()); }); });
  }
}

bool TDarvPlayer::FormCreate() {
  // On failure nothing has been restored yet, and the caller learns of it from the result alone.
  if (!core_.StartEngine(this, options_.BufferPosition())) return false;
  Transport& transport = core_.Playback();
  const PlayerSettings settings = ReadPlayerSettings();
  pl_->setFont(PlaylistFont(PlayerListView::DesignFont(), settings.font));
  // The check marks are not set here; they follow through the signals connected in BindTransport.
  transport.SetRepeat(settings.autoRepeat);
  transport.SetShuffle(settings.mixPL);
  RestoreVolumeSetting(transport);
  options_.ApplyPlayerSettings(*this);
  ReadSavedVolume(transport);
  // RestoreGeometry looks at whether the list is hidden, so whatever the options change about that
  // has to happen before it.
  RestoreGeometry(settings.geometry);
  return true;
}

void TDarvPlayer::RestoreGeometry(const QRect& stored) {
  QSize fallback = kDesignSize;
  // isHidden tells whether the list itself was hidden. isVisible would not do, since it is also
  // false while the window around the list has not been shown. With the list hidden, the fallback
  // height is 247 less kPlaylistAreaShown.
  if (pl_->isHidden()) fallback.rheight() -= kPlaylistAreaShown;
  // L, T, W and H are the outer rectangle, the window manager's frame included.
  SetOuterGeometry(*this, RepairWindowGeometry(stored, AvailableScreens(), fallback));
  // Called directly, because a hidden window gets its resize events only when it is shown.
  FormResize();
}

void TDarvPlayer::FormDestroy() {
  Transport& transport = core_.Playback();
  // Precedes the reading of the volume bar below, so V stores the position the bar has after this
  // call.
  RestoreSavedVolume(transport);
  // A failed save is reported, but the engine is still shut down and the
  // settings saved.
  RunGuarded([this] { SavePlaylistAtExit(core_.Playlist(), personalDir_); });
  core_.ShutdownEngine();
  // The font stays unset here, which loses nothing, since WritePlayerSettings does not write it.
  PlayerSettings settings;
  settings.geometry = OuterGeometry(*this);
  settings.autoRepeat = transport.Repeat();
  settings.mixPL = transport.Shuffle();
  settings.volume = transport.VolumeBar().Position();
  WritePlayerSettings(settings);
}

// The three rectangles have to follow PlayerLayout's member order; as they share a type, a swap
// would still compile.
PlayerLayout TDarvPlayer::CurrentLayout() const { return {pl_->geometry(), volu_->geometry(), toolPan_->geometry()}; }

void TDarvPlayer::FormResize() {
  // A hidden window lays itself out only when shown; the client area must be
  // right before that, for the list's arithmetic and the saved settings.
  if (!isVisible()) layout()->setGeometry(rect());
  // The zefo:: prefix picks the free function that does the arithmetic; the bare name would find
  // this method. It works from the controls' present rectangles, so the first call starts from the
  // design layout set in BuildClientArea.
  const PlayerLayout next = zefo::FormResize(CurrentLayout(), centralWidget()->size(), !pl_->isHidden());
  pl_->setGeometry(next.pl);
  volu_->setGeometry(next.volu);
  toolPan_->setGeometry(next.toolPan);
}

QWidget* TDarvPlayer::PlaylistView() { return pl_; }

int TDarvPlayer::ToolPanelHeight() const { return toolPan_->height(); }

// The event is only observed and then passed on, so the client area still handles it. Once the
// destructor has taken the central widget away, the comparison fails and FormResize no longer
// touches the controls.
bool TDarvPlayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) FormResize();
  return QMainWindow::eventFilter(watched, event);
}

void TDarvPlayer::dragEnterEvent(QDragEnterEvent* event) { fileDrop_.Enter(event); }

void TDarvPlayer::dragMoveEvent(QDragMoveEvent* event) { fileDrop_.Move(event); }

void TDarvPlayer::dragLeaveEvent(QDragLeaveEvent*) { fileDrop_.Leave(); }

void TDarvPlayer::dropEvent(QDropEvent* event) {
  const QList<QByteArray> paths = fileDrop_.Drop(event);
  if (!paths.isEmpty()) DropPaths(paths);
}

void TDarvPlayer::DropPaths(const QList<QByteArray>& paths) {
  // After the drop has returned, so the file manager is not kept waiting.
  QTimer::singleShot(0, this, [this, paths] {
    // The timer's lambda holds its own copy of the paths, as the caller's list may be gone by now.
    // The guard sits inside it because an error here arises after DropPaths has returned.
    RunGuarded([this, &paths] {
      const DroppedEntries dropped = ExpandDropped(paths);
      core_.Import().Append(dropped.paths, dropped.errorCode);
    });
  });
}

void TDarvPlayer::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous event comes from the window system, the others from Qt calls such as show().
  if (event->spontaneous()) {
    // The window manager has mapped the window, back from minimised: Qt may
    // still call it minimised for a while, but it is on the screen.
    tray_->SetWindowShown(true);
    return;
  }
  // Before the window is mapped: its state hints go with it.
  SetSkipTaskbar(this, trayAvailable_);
  tray_->SetWindowShown(true);
}

// A minimised window counts as hidden, so that the tray's double click
// brings it back rather than hiding it. The window manager also unmaps a
// window for other reasons (another desktop), which leave it shown.
void TDarvPlayer::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // Three cases: hide() is not spontaneous and counts as hidden; minimising is spontaneous with
  // isMinimized true and counts as hidden; a switch to another desktop is spontaneous without
  // being minimised and changes nothing.
  if (!event->spontaneous() || isMinimized()) tray_->SetWindowShown(false);
}

void TDarvPlayer::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Qt still calls a minimised window visible, so isVisible does not rule that case out. It keeps
  // a state change on a hidden window from being reported to the tray as shown.
  if (event->type() == QEvent::WindowStateChange && isVisible()) tray_->SetWindowShown(!isMinimized());
}

void TDarvPlayer::closeEvent(QCloseEvent* event) {
  // The application closing its windows on the way out is let through.
  if (!event->spontaneous()) {
    QMainWindow::closeEvent(event);
    return;
  }
  // Keeps Qt from closing the window itself; CloseBoxClick decides what happens to it.
  event->ignore();
  CloseBoxClick();
}

void TDarvPlayer::CloseBoxClick() {
  // Asked again at the click, so that the window is not hidden when the notification area has gone
  // in the meantime.
  UpdateTrayAvailability();
  if (trayAvailable_)
    HideAppClick();
  else
    showMinimized();
}

void TDarvPlayer::UpdateTrayAvailability() {
  const bool available = PlayerTray::Available();
  if (available == trayAvailable_) return;
  trayAvailable_ = available;
  // Has to be read before ApplyWindowFlags, after which isVisible would answer false.
  const bool shown = isVisible();
  // New flags hide a shown window; showing it again sets the task-bar hints.
  ApplyWindowFlags();
  if (shown) show();
}

void TDarvPlayer::ShowAppClick() { ShowInFront(*this); }

void TDarvPlayer::HideAppClick() { hide(); }

void TDarvPlayer::ExitZefoClick() {
  // The tray's default item stands for the window's state: SW becomes true when that item is
  // HideApp. It is written before quit_ because that hook ends the program.
  WriteWindowShown(tray_->DefaultItem() == actions_->Action(QStringLiteral("HideApp")));
  if (quit_) quit_();
}

// Does nothing until SetTagEditorHook has supplied a function.
void TDarvPlayer::xTagEdShowClick() {
  if (tagEditor_) tagEditor_();
}

void TDarvPlayer::xPlayOrPauseClick() { core_.Playback().PlayOrPause(); }

void TDarvPlayer::xStopClick() { core_.Playback().Stop(); }

void TDarvPlayer::xGoBackClick() { core_.Playback().Previous(); }

void TDarvPlayer::xGoNextClick() { core_.Playback().Next(); }

void TDarvPlayer::PLDblClick() { core_.Playback().PlaySelected(); }

// Reached when the position bar gets the focus, not through a command.
void TDarvPlayer::PozEnter() { core_.Playback().HoldForSeek(); }

void TDarvPlayer::AudireOnClick() { core_.Playback().ToggleSegmentLoop(); }

// The window takes ownership and the previous dialogs are destroyed. The pointer must not be null,
// since the handlers below use dialogs_ without a check.
void TDarvPlayer::SetDialogs(std::unique_ptr<PlayerDialogs> dialogs) { dialogs_ = std::move(dialogs); }

void TDarvPlayer::SavePLClick() {
  // An empty result means no file was chosen, and the command ends without touching anything; the
  // other dialog handlers follow the same rule.
  const std::optional<QString> file = dialogs_->SavePlaylist(personalDir_);
  if (file) SavePlaylist(core_.Playlist(), *file);
}

void TDarvPlayer::LoadPLClick() {
  if (const std::optional<QString> file = dialogs_->OpenPlaylist(personalDir_)) LoadPlaylist(core_.Playlist(), *file);
}

void TDarvPlayer::PlayPLMuClick() {
  if (const std::optional<QString> file = dialogs_->OpenPlaylist(QString()))
    PlayPlaylist(core_.Playlist(), core_.Playback(), QFile::encodeName(*file));
}

void TDarvPlayer::xAddFileClick() {
  // The playlist takes paths as bytes, so the dialog's text is converted to the file system's
  // encoding, the form in which dropped paths arrive too.
  if (const std::optional<QString> file = dialogs_->AddFile()) core_.Playlist().AddEntry(QFile::encodeName(*file));
}

void TDarvPlayer::xAddFolderClick() {
  if (const std::optional<QString> folder = dialogs_->BrowseFolder(LastFolder)) AddFolder(core_.Playlist(), *folder);
}

void TDarvPlayer::PlayFldClick() {
  // Starts from the same LastFolder as xAddFolderClick, but hands the folder to PlayFolder along
  // with the transport.
  if (const std::optional<QString> folder = dialogs_->BrowseFolder(LastFolder))
    PlayFolder(core_.Playlist(), core_.Playback(), *folder);
}

void TDarvPlayer::Run(PlayerCommand command) {
  RunGuarded([this, command] { Dispatch(command); });
}

// Catches nothing itself, so it has to be reached through Run, whose guard reports errors from the
// handlers.
void TDarvPlayer::Dispatch(PlayerCommand command) {
  using C = PlayerCommand;
  PlaylistModel& playlist = core_.Playlist();
  // Without a default label, a compiler that checks switches over enums can point out a command
  // that has no case here.
  switch (command) {
    case C::None: break;
    case C::xOptShowClick: ShowInFront(options_); break;
    case C::xShowPLClick: options_.TogglePlaylist(); break;
    case C::ExitZefoClick: ExitZefoClick(); break;
    case C::ClearPLClick: ClearPlaylist(playlist, core_.Playback()); break;
    case C::SavePLClick: SavePLClick(); break;
    case C::LoadPLClick: LoadPLClick(); break;
    case C::SortPLClick: playlist.Sort(); break;
    case C::xAddFileClick: xAddFileClick(); break;
    case C::xAddFolderClick: xAddFolderClick(); break;
    case C::DelSelectedClick: playlist.RemoveSelected(); break;
    case C::DelOtherClick: playlist.RemoveOthers(); break;
    case C::ShaToUpClick: playlist.MoveSelectedUp(); break;
    case C::ShaToDownClick: playlist.MoveSelectedDown(); break;
    case C::xTagEdShowClick: xTagEdShowClick(); break;
    case C::xPlayOrPauseClick: xPlayOrPauseClick(); break;
    case C::xStopClick: xStopClick(); break;
    case C::xGoNextClick: xGoNextClick(); break;
    case C::xGoBackClick: xGoBackClick(); break;
    case C::AudireOnClick: AudireOnClick(); break;
    case C::ShowAppClick: ShowAppClick(); break;
    case C::HideAppClick: HideAppClick(); break;
    case C::PlayPLMuClick: PlayPLMuClick(); break;
    case C::PlayFldClick: PlayFldClick(); break;
  }
}

}  // namespace zefo
