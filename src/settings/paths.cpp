// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/paths.h"

#include "settings/user_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <cerrno>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace zefo {
namespace {

// Turns the process's arguments into a request with absolute byte paths, and finds the program's
// and the user's folders. SetCommandLine stores the arguments together with the working directory,
// because a relative name means nothing without the directory it was given in. RecordedCommandLine
// copies that record out, or reads /proc when there is none, drops the program's name and hands
// the rest to ParseCommandLine. The record is shared by all threads and is touched only with
// CommandLineMutex held.
struct Recorded {
  QByteArrayList args;
  QByteArray workingDir;
};

std::mutex& CommandLineMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<Recorded>& RecordedArgs() {
  static std::optional<Recorded> recorded;
  return recorded;
}

// The process's own arguments, as the system gave them.
QByteArrayList ProcCommandLine() {
  QFile file(QStringLiteral("/proc/self/cmdline"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray all = file.readAll();
  // Each argument ends with a NUL, so "prog\0a\0" would split into "prog", "a" and an extra empty
  // argument if the last one stayed.
  if (all.endsWith('\0')) all.chop(1);
  return all.split('\0');
}

// The process's working directory, "" when it has none (removed).
QByteArray WorkingDir() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means only that the buffer is too small, so it doubles (4096, 8192, ...); any other
    // error ends the search.
    if (errno != ERANGE) return QByteArray();
    buffer.resize(buffer.size() * 2);
  }
  return QByteArray(buffer.data());
}

// `path` made absolute against `workingDir`; "." and empty components go,
// ".." stays (a symbolic link may lie before it).
QByteArray AbsolutePath(const QByteArray& path, const QByteArray& workingDir) {
  // With "/home/u" as the working directory, "a/./b//c" becomes "/home/u/a/b/c". Without one, a
  // relative path is returned below as it came.
  const QByteArray whole = path.startsWith('/') || workingDir.isEmpty() ? path : workingDir + '/' + path;
  if (!whole.startsWith('/')) return whole;
  QByteArray out;
  for (const QByteArray& part : whole.split('/')) {
    if (part.isEmpty() || part == ".") continue;
    out += '/' + part;
  }
  // "/" and "/." have no components left, yet they name the root.
  if (out.isEmpty()) out = "/";
  // A trailing slash says "a folder" and stays.
  if (whole.endsWith('/') && !out.endsWith('/')) out += '/';
  return out;
}

}  // namespace

QString FolderWithSlash(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString ExePath() {
  const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  if (!link.isEmpty()) return link;
  // applicationFilePath() needs an application object, so before one exists the answer is empty.
  return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
}

QString ExeDir() { return FolderWithSlash(ExePath()); }

QString PersonalFolder() {
  const QString home = QDir::homePath();
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QFile record(config + QStringLiteral("/user-dirs.dirs"));
  if (record.open(QIODevice::ReadOnly)) {
    const QString documents = UserDirFromRecord(record.readAll(), "DOCUMENTS", home);
    // Only a null answer leads to the fallback; an empty one that is not null would be returned.
    if (!documents.isNull()) return documents;
  }
  const QString fallback = home + QStringLiteral("/Documents");
  return QFileInfo(fallback).isDir() ? fallback : home;
}

CommandLine ParseCommandLine(const QByteArrayList& args, const QByteArray& workingDir) {
  CommandLine line;
  bool options = true;
  for (const QByteArray& arg : args) {
    if (options && arg == "--") {
      // Only the first "--" is swallowed; a second one is taken as a file of that name.
      options = false;
    } else if (options && arg.size() > 1 && arg.startsWith('-')) {
      // The first option decides the request and later ones are ignored, but files are still
      // collected: "--help --x a" gives Help with "a" in the files. A lone "-" is no option and
      // counts as a file.
      if (line.request != CommandLine::Request::Files) continue;
      if (arg == "--help" || arg == "-h") {
        line.request = CommandLine::Request::Help;
      } else if (arg == "--version") {
        line.request = CommandLine::Request::Version;
      } else {
        line.request = CommandLine::Request::UnknownOption;
        line.unknownOption = arg;
      }
    } else if (!arg.isEmpty()) {
      line.files.append(AbsolutePath(arg, workingDir));
    }
  }
  return line;
}

void SetCommandLine(int argc, const char* const* argv) {
  Recorded recorded;
  for (int i = 0; i < argc; ++i) recorded.args.append(QByteArray(argv[i]));
  // Taken at the call, so this must run before anything changes the working directory.
  recorded.workingDir = WorkingDir();
  std::lock_guard guard(CommandLineMutex());
  RecordedArgs() = std::move(recorded);
}

CommandLine RecordedCommandLine() {
  Recorded recorded;
  {
    std::lock_guard guard(CommandLineMutex());
    // Copied under the lock and parsed outside it. The fallback is not stored, so without a record
    // each call uses the directory of that moment.
    if (RecordedArgs()) recorded = *RecordedArgs();
    else recorded = {ProcCommandLine(), WorkingDir()};
  }
  return ParseCommandLine(recorded.args.mid(1), recorded.workingDir);
}

QByteArrayList CommandLineFiles() { return RecordedCommandLine().files; }

}  // namespace zefo
