#pragma once

// The application object. An exception that no command catches ends that
// command only: it is shown in a box captioned with the application title
// ("I/O error N" for an IoError) and the program goes on.

#include "settings/message_box.h"

#include <QApplication>
#include <QTranslator>

#include <exception>

namespace zefo {

inline const QString kApplicationTitle = QStringLiteral("Zefo");

// The box for an error that reached the event loop; steps that catch an
// error so that the steps after them still run show the same box.
MessageBoxSpec UncaughtErrorBox(const QString& text);
void ShowUncaughtError(const std::exception& error);

class ZefoApplication : public QApplication {
  Q_OBJECT

 public:
  ZefoApplication(int& argc, char** argv);
  ~ZefoApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator qtTranslator_;
  MessagePresenter previousPresenter_;
};

}  // namespace zefo
