#include "app/zefo_application.h"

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
  }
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
