#include "file_types/default_application.h"

#include "file_types/mimeapps_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace zefo {
namespace {

QByteArray ReadSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(1 << 20);
}

// The first app of the first "type=" entry of a [Default Applications]
// group in one mimeapps.list.
std::optional<QString> ListedDefault(const QString& path, const QByteArray& mimeType) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  bool inDefault = false;
  for (const QByteArray& line : ReadSmallFile(path).split('\n')) {
    if (line.startsWith('[')) {
      inDefault = line.startsWith('[' + MimeAppsList::kDefaultGroup + ']');
    } else if (inDefault && EntryKey(line) == mimeType) {
      return QString::fromUtf8(FirstListedApp(EntryValue(line)));
    }
  }
  return std::nullopt;
}

// The first app a defaults.list or mimeinfo.cache lists for the type.
QString CachedDefault(const QString& path, const QByteArray& mimeType) {
  for (const QByteArray& line : ReadSmallFile(path).split('\n')) {
    if (EntryKey(line) == mimeType) return QString::fromUtf8(FirstListedApp(EntryValue(line)));
  }
  return QString();
}

bool RunsAnExistingProgram(const QString& entryPath) {
  const QString program = ExecProgram(ReadSmallFile(entryPath));
  return !program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty();
}

bool Installed(const XdgDirs& dirs, const QString& id) {
  const QString entry = FindDesktopEntry(dirs, id);
  return !entry.isEmpty() && RunsAnExistingProgram(entry);
}

QStringList EntriesIn(const QString& folder) {
  QStringList entries;
  QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name))
    entries.append(dir.filePath(name));
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    entries += EntriesIn(dir.filePath(sub));
  return entries;
}

// Any installed entry that declares the type; the first of the highest
// InitialPreference wins, the user's folder first.
QString DeclaringEntry(const XdgDirs& dirs, const QByteArray& mimeType) {
  QString best;
  int bestPreference = -1;
  for (const QString& dataDir : dirs.DataDirs()) {
    for (const QString& path : EntriesIn(dataDir + QStringLiteral("/applications"))) {
      const QByteArray text = ReadSmallFile(path);
      if (!text.contains(mimeType + ';')) continue;
      int preference = 0;
      for (const QByteArray& line : text.split('\n')) {
        if (EntryKey(line) == "InitialPreference") preference = EntryValue(line).toInt();
      }
      if (preference > bestPreference) {
        bestPreference = preference;
        best = QFileInfo(path).fileName();
      }
    }
  }
  return best;
}

}  // namespace

QString ExecProgram(const QByteArray& entryText) {
  for (const QByteArray& line : entryText.split('\n')) {
    if (EntryKey(line) != "Exec") continue;
    // The value's escapes first (\\ \s \t \n \r), then the command's quoting.
    const QString raw = QString::fromUtf8(EntryValue(line));
    QString command;
    for (qsizetype i = 0; i < raw.size(); ++i) {
      if (raw[i] != u'\\' || i + 1 == raw.size()) {
        command += raw[i];
        continue;
      }
      const QChar next = raw[++i];
      command += next == u's' ? QChar(u' ') : next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n')
               : next == u'r' ? QChar(u'\r') : next;
    }
    command.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (!command.startsWith(u'"')) return command.section(u' ', 0, 0, QString::SectionSkipEmpty);
    QString program;
    for (qsizetype i = 1; i < command.size(); ++i) {
      if (command[i] == u'\\' && i + 1 < command.size()) {
        program += command[++i];
      } else if (command[i] == u'"') {
        return program;
      } else {
        program += command[i];
      }
    }
    return QString();
  }
  return QString();
}

QString FindDesktopEntry(const XdgDirs& dirs, const QString& id) {
  for (const QString& dataDir : dirs.DataDirs()) {
    const QString folder = dataDir + QStringLiteral("/applications");
    if (QFileInfo(folder + u'/' + id).isFile()) return folder + u'/' + id;
    for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const QString path = folder + u'/' + sub + u'/' + id;
      if (QFileInfo(path).isFile()) return path;
    }
  }
  return QString();
}

QString DefaultApplication(const XdgDirs& dirs, const QString& mimeType) {
  const QByteArray type = mimeType.toUtf8();
  QStringList listFolders = QStringList{dirs.configHome} + dirs.configDirs;
  for (const QString& dataDir : dirs.DataDirs()) listFolders.append(dataDir + QStringLiteral("/applications"));
  QStringList prefixes;
  for (const QString& desktop : dirs.desktops) prefixes.append(desktop + u'-');
  prefixes.append(QString());

  for (const QString& folder : listFolders) {
    for (const QString& prefix : prefixes) {
      const std::optional<QString> app = ListedDefault(folder + u'/' + prefix + QStringLiteral("mimeapps.list"), type);
      if (app && !app->isEmpty() && Installed(dirs, *app)) return *app;
    }
  }
  for (const QString& dataDir : dirs.DataDirs()) {
    for (const QString& prefix : {dirs.menuPrefix, QString()}) {
      for (const char* name : {"defaults.list", "mimeinfo.cache"}) {
        const QString app =
            CachedDefault(dataDir + QStringLiteral("/applications/") + prefix + QLatin1String(name), type);
        if (!app.isEmpty()) return app;
      }
    }
  }
  return DeclaringEntry(dirs, type);
}

}  // namespace zefo
