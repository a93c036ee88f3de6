#include "zefo_application.h"

namespace zefo {

MessageBoxSpec UncaughtErrorBox(const QString& text) {
  return {text, kApplicationTitle, MessageBoxSpec::Icon::Critical};
}

void ShowUncaughtError(const std::exception& error) {
  ShowMessage(UncaughtErrorBox(QString::fromUtf8(error.what())));
}

ZefoApplication::ZefoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(kApplicationTitle);
  // The program ends only through its Exit commands; hiding or closing the
  // last window leaves it running in the tray.
  setQuitOnLastWindowClosed(false);
}

bool ZefoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowUncaughtError(error);
  }
  return false;
}

}  // namespace zefo
