// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lines Qt's logging writes while it lives, as "category: message",
// instead of standard error.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace zefo::test {

class RecordedLog {
 public:
  RecordedLog() {
    Lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
      Lines().append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
    });
  }
  ~RecordedLog() { qInstallMessageHandler(previous_); }
  RecordedLog(const RecordedLog&) = delete;
  RecordedLog& operator=(const RecordedLog&) = delete;

  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }

 private:
  QtMessageHandler previous_;
};

}  // namespace zefo::test
