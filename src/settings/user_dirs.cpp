// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/user_dirs.h"

#include <QFile>
#include <QList>

namespace zefo {
namespace {

// Finds one folder in the text of a user-dirs record by peeling each line from the left, with
// blanks skipped between the parts, and passing over the line at the first part that does not fit.
QByteArray SkipBlanks(QByteArray line) {
  qsizetype i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.mid(i);
}

}  // namespace

QString UserDirFromRecord(const QByteArray& contents, const QByteArray& name, const QString& home) {
  const QByteArray variable = "XDG_" + name + "_DIR";
  QString found;
  for (const QByteArray& raw : contents.split('\n')) {
    QByteArray line = SkipBlanks(raw);
    if (!line.startsWith(variable)) continue;
    line = SkipBlanks(line.mid(variable.size()));
    if (!line.startsWith('=')) continue;
    line = SkipBlanks(line.mid(1));
    if (!line.startsWith('"')) continue;
    line = line.mid(1);
    const bool relative = line.startsWith("$HOME/") || line.startsWith("$HOME\"");
    if (relative) {
      // Cutting 5 characters keeps the slash or the closing quote: $HOME/Music" leaves /Music",
      // and $HOME" leaves an empty path, which stands for `home` itself.
      line = line.mid(5);
    } else if (!line.startsWith('/')) {
      continue;
    }
    QByteArray path;
    for (qsizetype i = 0; i < line.size() && line[i] != '"'; ++i) {
      // The character after a backslash is taken as it is, so an escaped quote does not end the
      // path.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      path += line[i];
    }
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    if (relative) {
      found = path == "/" || path.isEmpty() ? home : home + QFile::decodeName(path);
    } else {
      found = QFile::decodeName(path);
    }
  }
  return found;
}

}  // namespace zefo
