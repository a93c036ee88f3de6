/*
 * Builds the options window and turns its controls into effects on the player. Settings come back
 * in two steps: the constructor restores the buffer position, and ApplyPlayerSettings restores the
 * playlist and transparency controls once there is a player, letting their change handlers do the
 * work. While player_ is null, those handlers leave the player alone. SaveSettings writes the
 * state of the controls themselves, so they are the one place where these options live during a
 * run.
 */
#include "ui/opt_window.h"

#include "playback/engine_lifecycle.h"
#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/message_box.h"
#include "settings/paths.h"
#include "settings/registry.h"
#include "ui/buffer_setting.h"
#include "ui/credits.h"
#include "ui/design_font.h"
#include "ui/pictures.h"
#include "ui/player_window_port.h"
#include "ui/playlist_font.h"
#include "ui/playlist_visibility.h"
#include "ui/read_me.h"
#include "ui/screen_centre.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

namespace zefo {

// CustomizeWindowHint drops the default title bar buttons, so only the hints listed after it
// count.
TOpt::TOpt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  setWindowTitle(QStringLiteral("Настройки программы"));
  setWindowIcon(WindowIcon());
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  setModal(false);

  Pager = new QTabWidget(this);
  Pager->setGeometry(0, 0, 411, 221);
  BuildInfoSheet();
  BuildAssocFiles();
  BuildOptAll();
  Pager->setCurrentWidget(InfoSheet);

  CloseOpt = new QPushButton(QStringLiteral("Закрыть"), this);
  CloseOpt->setGeometry(5, 225, 146, 26);
  // Push buttons in a QDialog are auto-default, and Enter would press one of them.
  CloseOpt->setAutoDefault(false);
  Helper = new QPushButton(QStringLiteral("Прочитай меня..."), this);
  Helper->setGeometry(265, 225, 146, 26);
  Helper->setAutoDefault(false);

  // The sheets' controls must exist before Connect, and the signals must be connected before
  // FormCreate, so that a restored buffer position also updates its label through BASSBufChange.
  Connect();
  FormCreate();
  CentreOnScreen(*this);
}

TOpt::~TOpt() = default;

// Made on first use and kept; as a child of this window it is deleted with it. Qt's own dialog is
// forced because a native one has no child group boxes to hide.
QFontDialog* TOpt::FontDlg() {
  if (fontDlg_ != nullptr) return fontDlg_;
  fontDlg_ = new QFontDialog(this);
  fontDlg_->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
  // The list font has no effects: hide the group with underline and strike-out.
  for (QGroupBox* group : fontDlg_->findChildren<QGroupBox*>())
    if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
  return fontDlg_;
}

void TOpt::Connect() {
  connect(CloseOpt, &QPushButton::clicked, this, &TOpt::CloseOptClick);
  connect(Helper, &QPushButton::clicked, this, &TOpt::HelperClick);
  connect(ToSite, &QLabel::linkActivated, this, &TOpt::ToSiteClick);
  connect(BASSBuf, &QSlider::valueChanged, this, &TOpt::BASSBufChange);
  connect(PLOn, &QCheckBox::toggled, this, &TOpt::PLOnClick);
  connect(PLFont, &QPushButton::clicked, this, &TOpt::PLFontClick);
  connect(IPAlph, &QCheckBox::toggled, this, &TOpt::IPAlphClick);
  connect(IPAlphVal, &QSlider::valueChanged, this, &TOpt::IPAlphValChange);
  connect(SelAll, &QPushButton::clicked, this, &TOpt::SelAllClick);
  connect(UnselAll, &QPushButton::clicked, this, &TOpt::UnselAllClick);
}

void TOpt::FormCreate() {
  BASSBuf->setValue(BufferPositionFromSetting(ReadRegStr(RegKey, val::BUF)));
}

void TOpt::ApplyPlayerSettings(PlayerWindowPort& player) {
  // Set first: the handlers started by the setters below return early while it is null.
  player_ = &player;
  // The player window goes first at exit; nothing may reach it afterwards.
  connect(player.PlayerWidget(), &QObject::destroyed, this, [this] { player_ = nullptr; });
  // The level goes before the switch: with transparency still off it changes nothing on the
  // screen, and switching on then applies the saved level, not the bar's old one.
  IPAlphVal->setValue(StrToIntZ(ReadRegStr(RegKey, val::AIPV)));
  IPAlph->setChecked(StrToBool01(ReadRegStr(RegKey, val::AIP)));
  PLOn->setChecked(StrToBool01(ReadRegStr(RegKey, val::PL)));
}

// Reads only this window's controls, so it also works after the player window is gone. BUF gets
// the slider's position, not milliseconds.
void TOpt::SaveSettings() const {
  WriteRegStr(RegKey, val::BUF, IntToStrS(BASSBuf->value()));
  WriteRegStr(RegKey, val::PL, BoolToStr01(PLOn->isChecked()));
  WriteRegStr(RegKey, val::AIPV, IntToStrS(IPAlphVal->value()));
  WriteRegStr(RegKey, val::AIP, BoolToStr01(IPAlph->isChecked()));
}

// Goes through the check box, so that PLOnClick does the work and SaveSettings sees the new state.
void TOpt::TogglePlaylist() { PLOn->toggle(); }

// The zefo:: is needed: the bare name would find this method instead of the function.
int TOpt::BufferLengthMs() const { return zefo::BufferLengthMs(BASSBuf->value()); }

// The opener must be callable: the click handlers call it without a check.
void TOpt::SetUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

// An empty chooser makes AskFont use the font dialog.
void TOpt::SetFontChooser(FontChooser chooser) { chooseFont_ = std::move(chooser); }

void TOpt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  emit formShown();
}

void TOpt::CloseOptClick() { close(); }

void TOpt::BASSBufChange() {
  BASSBufInd->setText(BufferIndicatorText(BASSBuf->value()));
  BASSBufInd->adjustSize();
}

void TOpt::PLOnClick() {
  if (player_ == nullptr) return;
  QWidget* window = player_->PlayerWidget();
  QWidget* list = player_->PlaylistView();
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();

  PlaylistToggle in;
  in.window = {frame.top(), frame.width(), frame.height()};
  // CH is the area that holds the list and the panel, below the menu bar.
  in.clientHeight = list->parentWidget() ? list->parentWidget()->height() : client.height();
  in.toolPanHeight = player_->ToolPanelHeight();
  // isHidden and not isVisible: in a player window that is not on the screen yet, a list that is
  // switched on still counts as shown.
  in.listVisible = !list->isHidden();
  in.listOn = PLOn->isChecked();
  // The sizes passed in and out include the frame, while resize takes the client area. With a
  // frame 206 high around a client of 180, a result of 406 becomes 406 - 26 = 380.
  const PlaylistToggleResult out = TogglePlaylistArea(in);

  list->setVisible(out.listVisible);
  list->move(list->x(), out.listTop);
  if (out.listHeight) list->resize(list->width(), *out.listHeight);
  // The window manager's frame keeps its size; only the client area changes.
  window->resize(out.window.width - (frame.width() - client.width()),
                 out.window.height - (frame.height() - client.height()));
  // move places the frame's corner, so here nothing is taken off for the frame.
  window->move(frame.left(), out.window.top);
  player_->FormResize();
}

// No value means that the user cancelled.
std::optional<QFont> TOpt::AskFont(const QFont& current) {
  if (chooseFont_) return chooseFont_(current);
  QFontDialog* dialog = FontDlg();
  dialog->setCurrentFont(current);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->selectedFont();
}

void TOpt::PLFontClick() {
  if (player_ == nullptr) return;
  QWidget* list = player_->PlaylistView();
  const double dpi = list->logicalDpiY();
  // Preset the face really shown: a design face that is not installed would
  // leave the dialog at its own default, and OK would then change the font.
  QFont shown = list->font();
  shown.setFamily(QFontInfo(shown).family());
  const std::optional<QFont> chosen = AskFont(PlaylistFontChoice(shown, dpi));
  // On cancel neither the list nor the saved font changes.
  if (!chosen) return;
  const QFont font = PlaylistFontChoice(*chosen, dpi);
  list->setFont(font);
  if (player_->PlayerWidget()->isVisible()) {
    player_->HidePlayer();
    player_->ShowPlayer();
  }
  WritePlaylistFont(font);
}

void TOpt::IPAlphClick() {
  const bool on = IPAlph->isChecked();
  IPAlphVal->setEnabled(on);
  if (player_ == nullptr) return;
  // Level 51 gives an opacity of 0.2; switching off gives 1.0 whatever the level.
  player_->PlayerWidget()->setWindowOpacity(on ? IPAlphVal->value() / 255.0 : 1.0);
}

void TOpt::IPAlphValChange() {
  // While transparency is off the level only waits in the bar.
  if (player_ == nullptr || !IPAlph->isChecked()) return;
  player_->PlayerWidget()->setWindowOpacity(IPAlphVal->value() / 255.0);
}

void TOpt::HelperClick() {
  const QString path = ReadMePath(ExeDir(), InstalledDataDir());
  // The warning below covers both cases: no file found, and an opener that reports failure.
  if (!path.isEmpty() && openUrl_(QUrl::fromLocalFile(path))) return;
  ShowMessage({QStringLiteral("Не могу найти Блокнот!!!"), QStringLiteral("Ошибка запуска :"),
               MessageBoxSpec::Icon::Warning});
}

void TOpt::ToSiteClick() { openUrl_(QUrl(credits::HomePage())); }

void TOpt::SelAllClick() { MyExts->selectAll(); }

void TOpt::UnselAllClick() { MyExts->clearSelection(); }

}  // namespace zefo
