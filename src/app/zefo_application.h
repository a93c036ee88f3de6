// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: titled "Zefo", it shows message boxes as windows
// and keeps running without windows. Commands catch their own errors
// (RunGuarded); one that escapes all the same is shown at the event loop in
// the same box, as a last resort.

#include "settings/message_box.h"

#include <QApplication>
#include <QTranslator>

#include <exception>

namespace zefo {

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
