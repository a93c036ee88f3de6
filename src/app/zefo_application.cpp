#include "app/zefo_application.h"

#include "app/message_box_presenter.h"

#include <QLibraryInfo>
#include <QLocale>

namespace zefo {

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
