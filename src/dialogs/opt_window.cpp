// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/opt_window.h"

#include "playback/engine_lifecycle.h"
#include "playlist/audio_extensions.h"
#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/message_box.h"
#include "settings/paths.h"
#include "settings/registry.h"
#include "widgets/bevel.h"
#include "dialogs/buffer_setting.h"
#include "dialogs/credits.h"
#include "widgets/design_font.h"
#include "dialogs/desktop_opener.h"
#include "dialogs/dialog_control_texts.h"
#include "widgets/named.h"
#include "widgets/pictures.h"
#include "dialogs/player_window_port.h"
#include "dialogs/playlist_font.h"
#include "dialogs/playlist_visibility.h"
#include "dialogs/read_me.h"
#include "widgets/screen_centre.h"
#include "widgets/slider_reading.h"
#include "dialogs/zefo_file_types.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>

namespace zefo {

namespace {

// A label that takes the size of its text, as the form's labels do.
QLabel* AutoLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLabel* StyledLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font,
                    const QColor& color) {
  auto* label = new QLabel(text, parent);
  // Set before adjustSize at the end, which measures the text in this font; the other way round a
  // bold caption could be cut off.
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QPushButton* Button(QWidget* parent, const QString& text, const QRect& rect) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(rect);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one of them.
  button->setAutoDefault(false);
  return button;
}

// A check box at its place; wider than designed when its caption needs it,
// but never reaching `rightLimit`, where its neighbour begins.
QCheckBox* CheckBox(QWidget* parent, const QString& text, const QRect& rect, int rightLimit) {
  auto* box = new QCheckBox(text, parent);
  // For a box at x 190 with limit 290 and design width 91, a caption needing 120 gets min(120,
  // 100) = 100, and one needing 80 keeps 91. The design width is the lower bound even where it
  // passes the limit.
  const int fitted = std::min(box->sizeHint().width(), rightLimit - rect.left());
  box->setGeometry(rect.left(), rect.top(), std::max(rect.width(), fitted), rect.height());
  return box;
}

QSlider* TrackBar(QWidget* parent, int min, int max, int position, const QRect& rect) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  // The range comes before the value, because setValue clamps to the range in force and a new
  // slider has 0..99.
  bar->setRange(min, max);
  bar->setValue(position);
  bar->setPageStep(2);
  bar->setTickPosition(QSlider::NoTicks);
  bar->setGeometry(rect);
  return bar;
}

QString Verdana() { return QStringLiteral("Verdana"); }

}  // namespace

// Builds the three tabs and the two buttons below them, then names and orders the controls,
// connects the signals and loads the stored buffer position. The player's own settings wait for
// ApplyPlayerSettings, since there is no player window to apply them to yet; until then the
// handlers that need one return early.
TOpt::TOpt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      homePage_(credits::HomePageUrl(credits::HomePage())),
      readMeOpener_(new DesktopOpener(this)) {
  setWindowTitle(QStringLiteral("Настройки программы"));
  setWindowIcon(WindowIcon());
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  // Modeless, so the player stays usable while its settings are open and shows their effect at
  // once.
  setModal(false);

  Pager = Named(new QTabWidget(this), "Pager");
  // The size is set before the tabs are built, as BuildInfoSheet derives its text widths from it.
  Pager->setGeometry(0, 0, 411, 221);
  BuildInfoSheet();
  BuildAssocFiles();
  BuildOptAll();
  Pager->setCurrentWidget(InfoSheet);

  CloseOpt = Named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseOpt");
  CloseOpt->setGeometry(5, 225, 146, 26);
  CloseOpt->setAutoDefault(false);
  Helper = Named(new QPushButton(QStringLiteral("Прочитай меня..."), this), "Helper");
  Helper->setGeometry(265, 225, 146, 26);
  Helper->setAutoDefault(false);

  // These look up controls by the names given above, so all three tabs and both buttons must exist
  // by now.
  ApplyAccessibleTexts(*this, OptControlTexts());
  ApplyTabOrder(*this, OptTabOrder());
  SetSliderReading(*BASSBuf, {false, BufferWords});

  // Connected before FormCreate so that a stored buffer position reaches the indicator through
  // BASSBufChange. A stored 4 changes nothing and sends no signal, but the label was built with
  // the text for 4.
  Connect();
  FormCreate();
  CentreOnScreen(*this);
}

TOpt::~TOpt() = default;

void TOpt::BuildInfoSheet() {
  InfoSheet = Named(new QWidget, "InfoSheet");
  Pager->addTab(InfoSheet, QStringLiteral("О программе"));

  SheIcon = Named(new QLabel(InfoSheet), "SheIcon");
  SheIcon->setGeometry(15, 10, 32, 32);
  SheIcon->setPixmap(WindowIcon().pixmap(32, 32));

  Label1 = Named(StyledLabel(InfoSheet, QStringLiteral("Музыкальный проигрыватель \"Zefo\""), 60, 20,
                       DesignFont(Verdana(), 15, true), QColor(0x00, 0x00, 0xff)), "Label1");
  Label4 = Named(AutoLabel(InfoSheet,
                     QStringLiteral("Версия %1 для Linux\n").arg(credits::Version()) + credits::ProgramLine() +
                         QLatin1Char('\n') + credits::LicenceLine(),
                     60, 45), "Label4");

  // The project's page, or the read-me when the build names no page.
  const QString site = homePage_.isEmpty() ? kReadMeName : homePage_.toString();
  ToSite = Named(new QLabel(InfoSheet), "ToSite");
  ToSite->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 13));
  ToSite->setTextFormat(Qt::RichText);
  // The address goes into rich text twice, as link and as caption, so characters such as & and
  // quotes are escaped to keep the markup whole.
  ToSite->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%1</a>").arg(site.toHtmlEscaped()));
  // Keeps Qt from opening the link itself; the click arrives at ToSiteClick, which also handles
  // the read-me.
  ToSite->setOpenExternalLinks(false);
  ToSite->setCursor(Qt::PointingHandCursor);
  ToSite->move(60, 100);
  ToSite->adjustSize();

  Label2 = Named(StyledLabel(InfoSheet, credits::ToolkitBadge(), 10, 130, DesignFont(Verdana(), 15, true),
                       QColor(0x00, 0x00, 0x80)), "Label2");
  // The badge and the credits are narrowed where they would run past the tab.
  const int tabWidth = Pager->width() - 6;
  // With the pager 411 wide, tabWidth is 405: the badge at x 280 has 125 pixels and the credits at
  // x 5 have 400.
  const QString sound = credits::SoundBadge();
  Label3 = Named(StyledLabel(InfoSheet, sound, 280, 130,
                             FitToWidth(DesignFont(Verdana(), 15, true), sound, tabWidth - 280),
                             QColor(0x00, 0x80, 0x00)), "Label3");
  Label6 = Named(AutoLabel(InfoSheet, credits::CreditLines(), 5, 160), "Label6");
  Label6->setFont(FitToWidth(Label6->font(), Label6->text(), tabWidth - 5));
  // AutoLabel sized the label in its first font, so it is measured again after the font changed.
  Label6->adjustSize();
}

void TOpt::BuildAssocFiles() {
  AssocFiles = Named(new QWidget, "AssocFiles");
  Pager->addTab(AssocFiles, QStringLiteral("Ассоциации файлов"));

  PlaylistTypes = Named(new QGroupBox(QStringLiteral("Типы списков :"), AssocFiles), "PlaylistTypes");
  PlaylistTypes->setGeometry(15, 15, 271, 56);
  PLF = Named(new QCheckBox(QStringLiteral("Списки имён файлов .PLF"), PlaylistTypes), "PLF");
  PLF->move(10, 25);
  PLF->adjustSize();

  FileTypes = Named(new QGroupBox(QStringLiteral("Типы файлов :"), AssocFiles), "FileTypes");
  FileTypes->setGeometry(300, 15, 91, 166);
  MyExts = Named(new QListWidget(FileTypes), "MyExts");
  MyExts->setGeometry(15, 20, 61, 131);
  // In this mode a click toggles one row and leaves the others as they are, which is what
  // MyExtsClick expects.
  MyExts->setSelectionMode(QAbstractItemView::MultiSelection);
  MyExts->setFont(DesignFont(Verdana(), 15, true));
  MyExts->setUniformItemSizes(true);
  // Row i is the i-th extension of the same list that FormCreate hands to ZefoFileTypes, so rows
  // and marks share their index. The qualifier is needed because the list widget of the same name
  // hides the function.
  for (const QString& ext : zefo::MyExts()) {
    auto* item = new QListWidgetItem(ext, MyExts);
    item->setSizeHint(QSize(55, 18));
  }

  UnselAll = Named(Button(AssocFiles, QStringLiteral("Отменить всё"), QRect(30, 80, 246, 31)), "UnselAll");
  SelAll = Named(Button(AssocFiles, QStringLiteral("Выделить всё"), QRect(30, 115, 246, 31)), "SelAll");
  AgreeToAssociate = Named(Button(AssocFiles, QStringLiteral("Зарегистрировать"), QRect(30, 150, 246, 31)), "AgreeToAssociate");
}

void TOpt::BuildOptAll() {
  OptAll = Named(new QWidget, "OptAll");
  Pager->addTab(OptAll, QStringLiteral("Настройки"));

  Label9 = Named(AutoLabel(OptAll, QStringLiteral("Настройки движка :"), 15, 5), "Label9");
  Label10 = Named(AutoLabel(OptAll, QStringLiteral("Настройки окна проигрывателя :"), 180, 5), "Label10");
  Bevel2 = Named(new Bevel(Bevel::Shape::TopLine, OptAll), "Bevel2");
  Bevel2->setGeometry(5, 20, 391, 6);
  Bevel1 = Named(new Bevel(Bevel::Shape::LeftLine, OptAll), "Bevel1");
  Bevel1->setGeometry(180, 30, 6, 121);

  Label11 = Named(AutoLabel(OptAll, QStringLiteral("+ Размер буфера потока:"), 10, 30), "Label11");
  // Range and start repeat the limits and default of buffer_setting.h, and the indicator's text
  // below matches position 4; they have to change together.
  BASSBuf = Named(TrackBar(OptAll, 1, 10, 4, QRect(15, 45, 106, 18)), "BASSBuf");
  BASSBufInd = Named(AutoLabel(OptAll, QStringLiteral("2000 мс"), 125, 48), "BASSBufInd");

  PLOn = Named(CheckBox(OptAll, QStringLiteral("Список песен"), QRect(190, 50, 91, 17), 290), "PLOn");
  // Checked before Connect runs, so this does not reach PLOnClick.
  PLOn->setChecked(true);
  PLFont = Named(Button(OptAll, QStringLiteral("Шрифт списка"), QRect(290, 40, 106, 36)), "PLFont");
  PLFont->setIcon(FontPicture());

  Alph = Named(new QGroupBox(QStringLiteral(" Прозрачность окон : (Win'2000/XP) "), OptAll), "Alph");
  Alph->setGeometry(190, 85, 206, 46);
  IPAlph = Named(CheckBox(Alph, QStringLiteral("Плейер"), QRect(15, 20, 56, 17), 80), "IPAlph");
  IPAlphVal = Named(TrackBar(Alph, 0, 255, 0, QRect(80, 20, 116, 16)), "IPAlphVal");
  // Matches the unchecked IPAlph; IPAlphClick enables the bar along with the box.
  IPAlphVal->setEnabled(false);

  Label8 = Named(AutoLabel(OptAll,
                     QStringLiteral("Внимание! Значок + означает, что данная настройка учитывается только\n"
                                    "после полного перезапуска проигрывателя!"),
                     15, 160), "Label8");
}

QFontDialog* TOpt::FontDlg() {
  // Made on first use and then reused; as a child of this window it is deleted with it.
  if (fontDlg_ != nullptr) return fontDlg_;
  fontDlg_ = new QFontDialog(this);
  SetUpPlaylistFontDialog(*fontDlg_);
  return fontDlg_;
}

void TOpt::Connect() {
  connect(CloseOpt, &QPushButton::clicked, this, &TOpt::CloseOptClick);
  connect(Helper, &QPushButton::clicked, this, &TOpt::HelperClick);
  connect(ToSite, &QLabel::linkActivated, this, &TOpt::ToSiteClick);
  connect(BASSBuf, &QSlider::valueChanged, this, &TOpt::BASSBufChange);
  // The toggled signal also fires when code changes the box, so stored settings and TogglePlaylist
  // take the same path as a click.
  connect(PLOn, &QCheckBox::toggled, this, &TOpt::PLOnClick);
  connect(PLFont, &QPushButton::clicked, this, &TOpt::PLFontClick);
  connect(IPAlph, &QCheckBox::toggled, this, &TOpt::IPAlphClick);
  connect(IPAlphVal, &QSlider::valueChanged, this, &TOpt::IPAlphValChange);
  connect(AgreeToAssociate, &QPushButton::clicked, this, &TOpt::AgreeToAssociateClick);
  connect(SelAll, &QPushButton::clicked, this, &TOpt::SelAllClick);
  connect(UnselAll, &QPushButton::clicked, this, &TOpt::UnselAllClick);
  // A click or a key toggles one item; the marks then follow it.
  connect(MyExts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // Rows that gained and rows that lost their selection are treated alike: MyExtsClick
            // gets the row and reads its new state from the list.
            for (const QModelIndex& index : selected.indexes() + deselected.indexes()) MyExtsClick(index.row());
          });
}

void TOpt::FormCreate() {
  BASSBuf->setValue(BufferPositionFromSetting(ReadRegStr(RegKey, val::BUF)));
  // Has to happen before the window is first shown, because FormShow uses fileTypes_ without
  // checking it.
  fileTypes_.emplace(ZefoFileTypes(zefo::MyExts()));
}

void TOpt::ApplyPlayerSettings(PlayerWindowPort& player) {
  // Set before the controls are filled, because their handlers do nothing to the player while this
  // is null.
  player_ = &player;
  // The player window goes first at exit; nothing may reach it afterwards.
  connect(player.PlayerWidget(), &QObject::destroyed, this, [this] { player_ = nullptr; });
  // The level goes before the switch. While the box is still off the level only waits, and
  // switching on then applies it once; in the other order the window would first take the bar's
  // starting level 0 and turn fully transparent.
  IPAlphVal->setValue(StrToIntZ(ReadRegStr(RegKey, val::AIPV)));
  IPAlph->setChecked(StrToBool01(ReadRegStr(RegKey, val::AIP)));
  // The box starts checked, so a stored "off" toggles it and PLOnClick hides the list; a stored
  // "on" changes nothing and sends no signal.
  PLOn->setChecked(StrToBool01(ReadRegStr(RegKey, val::PL)));
}

// Writes the values that FormCreate and ApplyPlayerSettings read back. The playlist font is not
// among them, as PLFontClick stores it when it is chosen.
void TOpt::SaveSettings() const {
  WriteRegStr(RegKey, val::BUF, IntToStrS(BASSBuf->value()));
  WriteRegStr(RegKey, val::PL, BoolToStr01(PLOn->isChecked()));
  WriteRegStr(RegKey, val::AIPV, IntToStrS(IPAlphVal->value()));
  WriteRegStr(RegKey, val::AIP, BoolToStr01(IPAlph->isChecked()));
}

// Goes through the check box, so the box and the list's visibility stay in step.
void TOpt::TogglePlaylist() { PLOn->toggle(); }

int TOpt::BufferPosition() const { return BASSBuf->value(); }

// The qualifier picks the engine's function; without it this method would call itself.
int TOpt::BufferLengthMs() const { return zefo::BufferLengthMs(BASSBuf->value()); }

// The opener must be callable, because ToSiteClick calls it without a check.
void TOpt::SetUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }

// An empty chooser is allowed: AskFont then shows the Qt font dialog.
void TOpt::SetFontChooser(FontChooser chooser) { chooseFont_ = std::move(chooser); }

void TOpt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The marks are fetched afresh at each showing, and formShown goes out after they are in place.
  FormShow();
  emit formShown();
}

void TOpt::CloseOptClick() { close(); }

void TOpt::BASSBufChange() {
  BASSBufInd->setText(BufferIndicatorText(BASSBuf->value()));
  // The label is in no layout, so it has to be resized by hand when "500 мс" grows to "5000 мс".
  BASSBufInd->adjustSize();
}

// Collects the window's and the list's present geometry, lets TogglePlaylistArea work out the new
// one and applies it. Without a player nothing moves, and the box just keeps its state.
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
  // Asks for the list's own hidden flag, because isVisible would also be false for a shown list
  // inside a player window that is hidden.
  in.listVisible = !list->isHidden();
  in.listOn = PLOn->isChecked();
  // The sizes passed in and out are those of the outer frame. If the frame is 30 pixels higher
  // than the client area, a result of 500 makes the client area 470 high below.
  const PlaylistToggleResult out = TogglePlaylistArea(in);

  list->setVisible(out.listVisible);
  list->move(list->x(), out.listTop);
  // No height in the result means the list keeps the one it has.
  if (out.listHeight) list->resize(list->width(), *out.listHeight);
  // The window manager's frame keeps its size; only the client area changes.
  window->resize(out.window.width - (frame.width() - client.width()),
                 out.window.height - (frame.height() - client.height()));
  // For a window, move places the frame and resize sets the client area, so the frame's left edge
  // is passed here unchanged.
  window->move(frame.left(), out.window.top);
  // Called last, so that the player lays itself out from the final sizes.
  player_->FormResize();
}

std::optional<QFont> TOpt::AskFont(const QFont& current) {
  // A chooser that was set replaces the dialog altogether; in both cases an empty result means
  // that nothing was chosen.
  if (chooseFont_) return chooseFont_(current);
  QFontDialog* dialog = FontDlg();
  dialog->setCurrentFont(current);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->selectedFont();
}

void TOpt::PLFontClick() {
  if (player_ == nullptr) return;
  QWidget* list = player_->PlaylistView();
  // One value serves both conversions, into the dialog's font and back, so that the size survives
  // the round trip.
  const double dpi = list->logicalDpiY();
  // The face and style really shown: OK without a change keeps the font.
  const std::optional<QFont> chosen = AskFont(PlaylistFontPreset(list->font(), dpi));
  // Cancelling leaves both the list and the stored font untouched.
  if (!chosen) return;
  const QFont font = PlaylistFontChoice(*chosen, dpi);
  list->setFont(font);
  // The player is hidden and shown again only if it is on screen; otherwise choosing a font would
  // bring up a hidden player.
  if (player_->PlayerWidget()->isVisible()) {
    player_->HidePlayer();
    player_->ShowPlayer();
  }
  WritePlaylistFont(font);
}

void TOpt::IPAlphClick() {
  const bool on = IPAlph->isChecked();
  // Comes before the player check, so the bar follows the box even with no player attached.
  IPAlphVal->setEnabled(on);
  if (player_ == nullptr) return;
  // Switching off gives full opacity whatever the bar says. The divisor is a floating-point number
  // because whole-number division would turn each level below 255 into 0.
  player_->PlayerWidget()->setWindowOpacity(on ? IPAlphVal->value() / 255.0 : 1.0);
}

void TOpt::IPAlphValChange() {
  // While transparency is off the level only waits in the bar.
  if (player_ == nullptr || !IPAlph->isChecked()) return;
  // Level 0 is fully transparent, 51 gives 0.2 and 255 is opaque.
  player_->PlayerWidget()->setWindowOpacity(IPAlphVal->value() / 255.0);
}

void TOpt::HelperClick() {
  // Captures nothing, so DesktopOpener can safely run it long after this method has returned.
  const auto cannotOpen = [] {
    ShowMessage({QStringLiteral("Не могу найти Блокнот!!!"), QStringLiteral("Ошибка запуска :"),
                 MessageBoxSpec::Icon::Warning});
  };
  const QString path = ReadMePath(ExeDir(), InstalledDataDir());
  // An empty path means no read-me was found, so the box appears at once and nothing is started.
  if (path.isEmpty()) {
    cannotOpen();
    return;
  }
  // The desktop's answer comes later: xdg-open may start and then find no
  // program for text, or the program may fail.
  readMeOpener_->Open(path, cannotOpen);
}

// The link's own text is not used; homePage_ decides, by the same test that chose the caption in
// BuildInfoSheet.
void TOpt::ToSiteClick() {
  if (homePage_.isEmpty())
    HelperClick();
  else
    openUrl_(homePage_);
}

AssocMarks TOpt::Marks() const {
  AssocMarks marks;
  marks.plf = PLF->isChecked();
  // One entry for each row, in row order, so the index in the marks is the row number.
  for (int i = 0; i < MyExts->count(); ++i) marks.selected.append(MyExts->item(i)->isSelected());
  return marks;
}

void TOpt::ShowMarks(const AssocMarks& marks) {
  // Setting the rows fires selectionChanged at once, which leads to MyExtsClick; the flag makes it
  // ignore these changes instead of calling back here for each row. It is restored on leaving,
  // also by an exception.
  const QScopedValueRollback showing(showingMarks_, true);
  PLF->setChecked(marks.plf);
  // Rows past the end of the marks read as false and are deselected.
  for (int i = 0; i < MyExts->count(); ++i) MyExts->item(i)->setSelected(marks.selected.value(i));
}

void TOpt::FormShow() { ShowMarks(fileTypes_->FormShow()); }

// The marks on screen go in and those handed back are shown, so the tab displays the outcome and
// not just what was ticked.
void TOpt::AgreeToAssociateClick() { ShowMarks(fileTypes_->AgreeToAssociateClick(Marks())); }

void TOpt::SelAllClick() { ShowMarks(fileTypes_->SelAllClick()); }

void TOpt::UnselAllClick() { ShowMarks(fileTypes_->UnselAllClick()); }

void TOpt::MyExtsClick(int item) {
  // Reacts to the user's changes alone. The row has already toggled when Marks reads it, and the
  // answer may change other marks too, so all of them are shown again.
  if (!showingMarks_) ShowMarks(fileTypes_->MyExtsClick(Marks(), item));
}

}  // namespace zefo
