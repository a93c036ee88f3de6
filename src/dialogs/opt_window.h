// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The options window TOpt: the about tab, the file-association tab's controls
// and the settings tab. Not modal; closing it only hides it. Its controls hold
// the settings for the whole run: BUF is read at creation, AIPV, AIP and PL are
// applied at the player window's creation (ApplyPlayerSettings), and
// SaveSettings writes BUF, PL, AIPV and AIP at exit. The playlist font is
// written as soon as it is chosen. The file-association tab forwards its
// show, Register, Select all and Deselect all to FileAssociations.

#include "file_types/file_associations.h"

#include <QDialog>
#include <QFont>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;
class QFontDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

namespace zefo {

class Bevel;
class DesktopOpener;
class PlayerWindowPort;

class TOpt : public QDialog {
  Q_OBJECT

 public:
  // Opens a web address with the desktop's browser; false on failure.
  using UrlOpener = std::function<bool(const QUrl&)>;
  // Asks the user for a font, preset with the given one; nothing on cancel.
  using FontChooser = std::function<std::optional<QFont>(const QFont&)>;

  static constexpr int kClientWidth = 411;
  static constexpr int kClientHeight = 255;

  // FormCreate: builds the controls and reads BUF.
  explicit TOpt(QWidget* parent = nullptr);
  ~TOpt() override;

  // Step 7 of the player window's creation: remembers `player` as the window
  // the controls act on, then applies AIPV to IPAlphVal, AIP to IPAlph and PL
  // to PLOn, in this order, each running its handler when it changes.
  void ApplyPlayerSettings(PlayerWindowPort& player);
  // The writes of FormDestroy, for the exit sequence: BUF, PL, AIPV, AIP.
  void SaveSettings() const;

  // xShowPLClick: toggles PLOn, whose handler shows or hides the playlist.
  void TogglePlaylist();
  // The buffer bar BASSBuf's position, and the engine's buffer length it
  // stands for, in milliseconds.
  int BufferPosition() const;
  int BufferLengthMs() const;

  void SetUrlOpener(UrlOpener opener);
  void SetFontChooser(FontChooser chooser);

  // Handlers.
  void CloseOptClick();
  void BASSBufChange();
  void PLOnClick();
  void PLFontClick();
  void IPAlphClick();
  void IPAlphValChange();
  // Opens the read-me with the desktop's program for text; the "Не могу
  // найти Блокнот!!!" box when there is no read-me, no such program, or it
  // fails.
  void HelperClick();
  // Opens the project's page, or the read-me when the build names no page.
  void ToSiteClick();
  // The file-association tab.
  void FormShow();
  void AgreeToAssociateClick();
  void SelAllClick();
  void UnselAllClick();
  // Item `item` of MyExts was selected or deselected: the extensions that
  // share a MIME type with it follow.
  void MyExtsClick(int item);

  // Below the tabs.
  // The playlist font's dialog, made when first asked for: building it reads
  // the whole font list, which the start does not need.
  QFontDialog* FontDlg();

  // About tab.

  // File-association tab.

  // Settings tab.

 signals:
  // The window became visible (its show event); the file-association tab
  // refreshes its controls from here.
  void formShown();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The controls, named as the window's design names them (their objectName too).
  QTabWidget* Pager = nullptr;
  QPushButton* CloseOpt = nullptr;
  QPushButton* Helper = nullptr;
  QWidget* InfoSheet = nullptr;
  QLabel* SheIcon = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* ToSite = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label6 = nullptr;
  QWidget* AssocFiles = nullptr;
  QGroupBox* PlaylistTypes = nullptr;
  QCheckBox* PLF = nullptr;
  QGroupBox* FileTypes = nullptr;
  QListWidget* MyExts = nullptr;
  QPushButton* UnselAll = nullptr;
  QPushButton* SelAll = nullptr;
  QPushButton* AgreeToAssociate = nullptr;
  QWidget* OptAll = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  Bevel* Bevel2 = nullptr;
  Bevel* Bevel1 = nullptr;
  QLabel* Label11 = nullptr;
  QSlider* BASSBuf = nullptr;
  QLabel* BASSBufInd = nullptr;
  QCheckBox* PLOn = nullptr;
  QPushButton* PLFont = nullptr;
  QGroupBox* Alph = nullptr;
  QCheckBox* IPAlph = nullptr;
  QSlider* IPAlphVal = nullptr;
  QLabel* Label8 = nullptr;

  void BuildInfoSheet();
  void BuildAssocFiles();
  void BuildOptAll();
  void Connect();
  void FormCreate();
  std::optional<QFont> AskFont(const QFont& current);
  AssocMarks Marks() const;
  void ShowMarks(const AssocMarks& marks);

  QFontDialog* fontDlg_ = nullptr;
  PlayerWindowPort* player_ = nullptr;
  UrlOpener openUrl_;
  // The project's page; empty when the build names none.
  QUrl homePage_;
  DesktopOpener* readMeOpener_;
  FontChooser chooseFont_;
  std::optional<FileAssociations> fileTypes_;
  // True while the tab's marks are being set from code.
  bool showingMarks_ = false;
};

}  // namespace zefo
