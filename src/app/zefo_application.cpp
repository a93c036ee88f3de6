// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/zefo_application.h"

#include "settings/logging.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>

namespace zefo {
namespace {

QMessageBox::Icon ToQtIcon(MessageBoxSpec::Icon icon) {
  switch (icon) {
    case MessageBoxSpec::Icon::Information: return QMessageBox::Information;
    case MessageBoxSpec::Icon::Warning: return QMessageBox::Warning;
    case MessageBoxSpec::Icon::Critical: return QMessageBox::Critical;
    case MessageBoxSpec::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// A modal box owned by the active window, with an OK button.
void ShowQtMessageBox(const MessageBoxSpec& box) {
  QMessageBox message(ToQtIcon(box.icon), box.caption, box.text, QMessageBox::Ok, QApplication::activeWindow());
  message.exec();
}

}  // namespace

ZefoApplication::ZefoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kApplicationTitle);
  // Boxes are shown as windows from here on, unless a presenter (a test's
  // log) is already in place.
  previousPresenter_ = SetMessagePresenter(ShowQtMessageBox);
  if (previousPresenter_) SetMessagePresenter(previousPresenter_);
  // The program ends only through its Exit commands; hiding or closing the
  // last window leaves it running in the tray.
  setQuitOnLastWindowClosed(false);
  // Qt's own dialogs (files, folders, fonts) speak the program's language.
  if (qtTranslator_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTranslator_);
  } else {
    qCWarning(LogDesktop, "Qt's Russian translations (qtbase_ru.qm) are missing; Qt's own dialogs speak English");
  }
  // The windows' fonts fall back to DejaVu Sans where a family is missing.
  if (!QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans")))
    qCWarning(LogDesktop, "the DejaVu Sans font is missing; the windows are drawn in %s",
              qUtf8Printable(QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family()));
}

ZefoApplication::~ZefoApplication() { SetMessagePresenter(previousPresenter_); }

bool ZefoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowUncaughtError(error);
  }
  return false;
}

}  // namespace zefo
