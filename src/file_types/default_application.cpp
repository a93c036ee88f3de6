// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/default_application.h"

#include "file_types/ext_mime_type.h"
#include "file_types/mimeapps_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <optional>

namespace zefo {
namespace {

QByteArray ReadSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(1 << 20);
}

bool SameType(const QByteArray& key, const QString& canonical) {
  return CanonicalMimeType(QString::fromUtf8(key)) == canonical;
}

// The values of the entries for the type (under any of its names) in the
// groups called `group` of one list, in the file's order; every entry of the
// file when `group` is empty (a mimeinfo.cache or defaults.list).
QList<QByteArray> TypeValues(const QByteArray& text, const QByteArray& group, const QString& canonical) {
  QList<QByteArray> values;
  bool inGroup = group.isEmpty();
  for (const QByteArray& line : text.split('\n')) {
    if (const std::optional<QByteArray> name = GroupHeaderName(line.trimmed())) {
      inGroup = group.isEmpty() || *name == group;
    } else if (const std::optional<QByteArray> key = EntryKey(line); inGroup && key && SameType(*key, canonical)) {
      values.append(EntryValue(line));
    }
  }
  return values;
}

bool RunsAnExistingProgram(const QString& entryPath) {
  const QString program = ExecProgram(ReadSmallFile(entryPath));
  return !program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty();
}

// A desktop ID names a file in an applications folder: no NUL, no slash.
bool IsDesktopId(const QByteArray& id) { return !id.contains('\0') && !id.contains('/'); }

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

bool DeclaresType(const QByteArray& entryText, const QString& canonical) {
  for (const QByteArray& line : entryText.split('\n')) {
    if (EntryKey(line) != "MimeType") continue;
    for (const QByteArray& type : EntryValue(line).split(';')) {
      if (!type.trimmed().isEmpty() && SameType(type.trimmed(), canonical)) return true;
    }
  }
  return false;
}

// Any installed entry that declares the type and is not removed from it;
// the first of the highest InitialPreference wins, the user's folder first.
QString DeclaringEntry(const XdgDirs& dirs, const QString& canonical, const QSet<QByteArray>& removed) {
  QString best;
  int bestPreference = -1;
  for (const QString& dataDir : dirs.DataDirs()) {
    for (const QString& path : EntriesIn(dataDir + QStringLiteral("/applications"))) {
      if (removed.contains(QFileInfo(path).fileName().toUtf8())) continue;
      const QByteArray text = ReadSmallFile(path);
      if (!DeclaresType(text, canonical)) continue;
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

// The mimeapps.list files of one folder: the desktop's own ones first.
QStringList ListsIn(const XdgDirs& dirs, const QString& folder) {
  QStringList lists;
  for (const QString& desktop : dirs.desktops) lists.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
  lists.append(folder + QStringLiteral("/mimeapps.list"));
  return lists;
}

void AddRemovals(const QStringList& lists, const QString& canonical, QSet<QByteArray>& removed) {
  for (const QString& list : lists) {
    for (const QByteArray& value : TypeValues(ReadSmallFile(list), MimeAppsList::kRemovedGroup, canonical)) {
      for (const QByteArray& app : ListedApps(value)) removed.insert(app);
    }
  }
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

QString FindDesktopEntry(const QStringList& dataDirs, const QString& id) {
  for (const QString& dataDir : dataDirs) {
    const QString folder = dataDir + QStringLiteral("/applications");
    if (QFileInfo(folder + u'/' + id).isFile()) return folder + u'/' + id;
    for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const QString path = folder + u'/' + sub + u'/' + id;
      if (QFileInfo(path).isFile()) return path;
    }
  }
  return QString();
}

QString FindDesktopEntry(const XdgDirs& dirs, const QString& id) { return FindDesktopEntry(dirs.DataDirs(), id); }

QString DefaultApplication(const XdgDirs& dirs, const QString& mimeType) { return DefaultOpener(dirs, mimeType).app; }

Opener DefaultOpener(const XdgDirs& dirs, const QString& mimeType) {
  const QString type = CanonicalMimeType(mimeType);
  QStringList configFolders = QStringList{dirs.configHome} + dirs.configDirs;
  QStringList appFolders;
  for (const QString& dataDir : dirs.DataDirs()) appFolders.append(dataDir + QStringLiteral("/applications"));

  // The defaults: in each list the first entry for the type, and of its
  // applications the first that is installed.
  for (const QString& folder : configFolders + appFolders) {
    for (const QString& list : ListsIn(dirs, folder)) {
      const QList<QByteArray> values = TypeValues(ReadSmallFile(list), MimeAppsList::kDefaultGroup, type);
      if (values.isEmpty()) continue;
      for (const QByteArray& app : ListedApps(values.first())) {
        if (IsDesktopId(app) && Installed(dirs, QString::fromUtf8(app))) return {QString::fromUtf8(app), true};
      }
    }
  }

  // Then what each data folder's caches associate with the type, in the
  // folders' order, less what the lists read so far remove.
  QSet<QByteArray> removed;
  for (const QString& folder : configFolders) AddRemovals(ListsIn(dirs, folder), type, removed);
  for (const QString& folder : appFolders) {
    AddRemovals(ListsIn(dirs, folder), type, removed);
    for (const QString& prefix : {dirs.menuPrefix, QString()}) {
      for (const char* name : {"defaults.list", "mimeinfo.cache"}) {
        const QList<QByteArray> values = TypeValues(ReadSmallFile(folder + u'/' + prefix + QLatin1String(name)), {}, type);
        if (values.isEmpty()) continue;
        for (const QByteArray& app : ListedApps(values.first())) {
          if (IsDesktopId(app) && !removed.contains(app)) return {QString::fromUtf8(app), false};
        }
      }
    }
  }
  return {DeclaringEntry(dirs, type, removed), false};
}

}  // namespace zefo
