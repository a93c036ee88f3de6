// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_log.h"

#include <QFile>

namespace zefo::test {
namespace {

// Installs a message presenter that appends each box as one line of text to the file named in the
// environment.
const char* IconName(MessageBoxSpec::Icon icon) {
  switch (icon) {
    case MessageBoxSpec::Icon::Information: return "Information";
    case MessageBoxSpec::Icon::Warning: return "Warning";
    case MessageBoxSpec::Icon::Critical: return "Critical";
    case MessageBoxSpec::Icon::None: break;
  }
  return "None";
}

}  // namespace

QByteArray MessageLogLine(const MessageBoxSpec& box) {
  QString text = box.text;
  // The pair "\r\n" goes first. If the lone "\n" were replaced before it, a "\r" would be left in
  // the line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return QByteArray(IconName(box.icon)) + '\t' + box.caption.toUtf8() + '\t' + text.toUtf8() + '\n';
}

bool InstallMessageLogFromEnvironment() {
  const QByteArray path = qgetenv("ZEFO_MESSAGE_LOG");
  if (path.isEmpty()) return false;
  // The path is captured by value, because the presenter is called after this function has
  // returned.
  SetMessagePresenter([path](const MessageBoxSpec& box) {
    QFile log(QFile::decodeName(path));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write(MessageLogLine(box));
  });
  return true;
}

}  // namespace zefo::test
