#include "settings/paths.h"

#include "settings/user_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <mutex>
#include <optional>

namespace zefo {
namespace {

std::mutex& CommandLineMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<QByteArrayList>& RecordedCommandLine() {
  static std::optional<QByteArrayList> args;
  return args;
}

// The process's own arguments, as the system gave them.
QByteArrayList ProcCommandLine() {
  QFile file(QStringLiteral("/proc/self/cmdline"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray all = file.readAll();
  if (all.endsWith('\0')) all.chop(1);
  return all.split('\0');
}

}  // namespace

QString FolderWithSlash(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString ExePath() {
  const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  if (!link.isEmpty()) return link;
  return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
}

QString ExeDir() { return FolderWithSlash(ExePath()); }

QString PersonalFolder() {
  const QString home = QDir::homePath();
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QFile record(config + QStringLiteral("/user-dirs.dirs"));
  if (record.open(QIODevice::ReadOnly)) {
    const QString documents = UserDirFromRecord(record.readAll(), "DOCUMENTS", home);
    if (!documents.isNull()) return documents;
  }
  const QString fallback = home + QStringLiteral("/Documents");
  return QFileInfo(fallback).isDir() ? fallback : home;
}

void SetCommandLine(int argc, const char* const* argv) {
  QByteArrayList args;
  for (int i = 0; i < argc; ++i) args.append(QByteArray(argv[i]));
  std::lock_guard guard(CommandLineMutex());
  RecordedCommandLine() = std::move(args);
}

QByteArray JoinedParams() {
  QByteArrayList args;
  {
    std::lock_guard guard(CommandLineMutex());
    args = RecordedCommandLine().value_or(QByteArrayList());
    if (!RecordedCommandLine()) args = ProcCommandLine();
  }
  QByteArray joined;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (!joined.isEmpty()) joined += ' ';
    joined += args[i];
  }
  joined.replace('"', QByteArray());
  return joined;
}

}  // namespace zefo
