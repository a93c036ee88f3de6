// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/desktop_files.h"

#include "settings/atomic_file.h"
#include "settings/logging.h"
#include "file_types/default_application.h"
#include "file_types/file_type_names.h"
#include "file_types/mimeapps_list.h"
#include "file_types/trusted_files.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zefo {
namespace {

QByteArray Resource(const QString& name) {
  QFile file(QStringLiteral(":/zefo/desktop/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString UserEntryPath(const XdgDirs& dirs) { return dirs.dataHome + QStringLiteral("/applications/") + kDesktopEntryId; }

QByteArray ReadEntry(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

// The program an entry starts, where it is; "" when it is not there.
QString ExistingProgram(const QByteArray& entryText) {
  const QString program = ExecProgram(entryText);
  return program.isEmpty() ? QString() : QStandardPaths::findExecutable(program);
}

bool SameProgram(const QString& program, const QString& exePath) {
  if (program == exePath) return true;
  const QString canonical = QFileInfo(program).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(exePath).canonicalFilePath();
}

// True when the installed entry the desktop would fall back on, the first
// in the system's data folders, starts `exePath`.
bool InstalledEntryStarts(const XdgDirs& dirs, const QString& exePath) {
  const QString installed = FindDesktopEntry(dirs.dataDirs, kDesktopEntryId);
  if (installed.isEmpty()) return false;
  const QString program = ExistingProgram(ReadEntry(installed));
  return !program.isEmpty() && SameProgram(program, exePath);
}

bool FoundInSystem(const XdgDirs& dirs, const QString& relative) {
  for (const QString& dir : dirs.dataDirs) {
    if (QFileInfo::exists(dir + u'/' + relative)) return true;
  }
  return false;
}

// Writes `bytes` to `path` (mode 0644) unless it holds them already; true
// when the file changed.
bool WriteIfDifferent(const QString& path, const QByteArray& bytes) {
  const std::optional<QString> target = TrustedTarget(path);
  if (!target) return false;
  const FileContents old = ReadWholeFile(*target);
  if (old.status == FileContents::Status::Read && old.bytes == bytes) return false;
  if (!ReplaceTrustedFile(*target, bytes, {.newFileMode = 0644, .keepMode = false})) {
    qCWarning(LogDesktop, "cannot write %s", qPrintable(path));
    return false;
  }
  return true;
}

// Writes the user's desktop entry, unless `exePath` cannot be written into one.
void WriteUserEntry(const XdgDirs& dirs, const QString& exePath) {
  const QByteArray text = DesktopEntryText(exePath);
  if (text.isEmpty()) {
    qCWarning(LogDesktop, "no desktop entry for %s: a desktop entry cannot hold its control characters",
              QFile::encodeName(exePath).toPercentEncoding("/").constData());
    return;
  }
  WriteIfDifferent(UserEntryPath(dirs), text);
}

// Runs update-mime-database on the user's MIME folder and waits for it.
void UpdateMimeDatabase(const QString& mimeDir) {
  // It writes its caches by names of its own in the folder.
  if (!TrustedTarget(mimeDir + QStringLiteral("/mime.cache"))) return;
  const QByteArray tool = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("update-mime-database")));
  if (tool.isEmpty()) return;
  const QByteArray dir = QFile::encodeName(mimeDir);
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execl(tool.constData(), tool.constData(), dir.constData(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool FitsDesktopEntry(const QString& exePath) {
  if (exePath.isEmpty() || QString::fromUtf8(exePath.toUtf8()) != exePath) return false;
  for (QChar c : exePath) {
    if ((c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || c == QChar(0x7f)) return false;
  }
  return true;
}

QString ExecQuoted(const QString& exePath) {
  static const QString kReserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (QChar c : exePath) quote = quote || kReserved.contains(c);
  QString program = exePath;
  if (quote) {
    program.clear();
    for (QChar c : exePath) {
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') program += u'\\';
      program += c;
    }
    program = u'"' + program + u'"';
  }
  // The value's own escapes come on top: a backslash is written twice, a
  // tab, line feed or carriage return as \t, \n or \r, so that the value
  // stays on its line, and a percent sign, which starts a field code, twice.
  program.replace(u'\\', QStringLiteral("\\\\"));
  program.replace(u'\t', QStringLiteral("\\t"));
  program.replace(u'\n', QStringLiteral("\\n"));
  program.replace(u'\r', QStringLiteral("\\r"));
  program.replace(u'%', QStringLiteral("%%"));
  return program;
}

QByteArray DesktopEntryText(const QString& exePath) {
  if (!FitsDesktopEntry(exePath)) return {};
  QByteArray text = Resource(QStringLiteral("zefo.desktop.in"));
  text.replace("@ZEFO_EXEC@", ExecQuoted(exePath).toUtf8());
  return text;
}

QStringList DesktopEntryMimeTypes() {
  for (const QByteArray& line : Resource(QStringLiteral("zefo.desktop.in")).split('\n')) {
    if (EntryKey(line) != "MimeType") continue;
    QStringList types;
    for (const QByteArray& type : EntryValue(line).split(';')) {
      if (!type.trimmed().isEmpty()) types.append(QString::fromUtf8(type.trimmed()));
    }
    return types;
  }
  return {};
}

void TidyDesktopEntry(const XdgDirs& dirs, const QString& exePath) {
  const QString user = UserEntryPath(dirs);
  if (exePath.isEmpty() || !QFileInfo(user).isFile()) return;
  const QString program = ExistingProgram(ReadEntry(user));
  if (InstalledEntryStarts(dirs, exePath)) {
    if (!program.isEmpty() && SameProgram(program, exePath)) return;
    if (RemoveTrustedFile(user))
      qCWarning(LogDesktop, "removed %s: it started %s instead of the installed Zefo", qPrintable(user),
                program.isEmpty() ? "a program that is gone" : qPrintable(program));
    else
      qCWarning(LogDesktop, "cannot remove %s, which hides the installed Zefo", qPrintable(user));
  } else if (program.isEmpty()) {
    WriteUserEntry(dirs, exePath);
  }
}

void EnsureDesktopFiles(const XdgDirs& dirs, const QString& exePath) {
  if (exePath.isEmpty()) return;
  TidyDesktopEntry(dirs, exePath);
  if (!InstalledEntryStarts(dirs, exePath)) WriteUserEntry(dirs, exePath);

  const QString package = QStringLiteral("mime/packages/") + kMimePackageName;
  if (!FoundInSystem(dirs, package) &&
      WriteIfDifferent(dirs.dataHome + u'/' + package, Resource(kMimePackageName)))
    UpdateMimeDatabase(dirs.dataHome + QStringLiteral("/mime"));

  const QString icon = QStringLiteral("icons/hicolor/scalable/apps/zefo.svg");
  if (!FoundInSystem(dirs, icon)) WriteIfDifferent(dirs.dataHome + u'/' + icon, Resource(QStringLiteral("zefo.svg")));
}

}  // namespace zefo
