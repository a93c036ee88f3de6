// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/reg_store.h"

#include "settings/file_lock.h"
#include "settings/logging.h"
#include "settings/message_box.h"
#include "settings/own_folder.h"
#include "settings/reg_format.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zefo {
namespace {

// Keeps one settings tree in a file and hands it out as shared trees that are never changed after
// they are built. The mutex orders the threads of this process and the lock file orders processes;
// where both are needed, the mutex is taken first. Snapshot answers from the cache while the
// file's identity matches, and otherwise parses the file. Modify reads the file again under both
// locks, changes a copy, replaces the file and caches the result with its new identity. Either
// path may meet a damaged file, which LoadLocked renames and replaces with what could be read.
std::shared_ptr<const RegTree> EmptyTree() {
  static const auto empty = std::make_shared<const RegTree>();
  return empty;
}

}  // namespace

// `lockPath_` is built from `path_`, so `path_` must stay declared before it. The lock has a file
// of its own because the settings file is renamed and replaced, and a lock on it would not stay
// with the path.
RegStore::RegStore(QString filePath, QString rootName, Mend mend)
    : path_(std::move(filePath)),
      rootName_(std::move(rootName)),
      lockPath_(path_ + ".lock"),
      mend_(std::move(mend)) {}

std::shared_ptr<const RegTree> RegStore::Snapshot() {
  std::lock_guard guard(mutex_);
  const std::optional<FileIdentity> identity = IdentityOf(path_);
  // A missing identity on either side counts as a miss, so the file is then read.
  if (cache_ && identity && cache_->identity == identity) return cache_->tree;

  const FileContents contents = ReadWholeFile(path_);
  switch (contents.status) {
    case FileContents::Status::Missing:
      cache_.reset();
      // A missing file is an empty store, not an error; null is kept for a store that cannot be
      // read.
      return EmptyTree();
    case FileContents::Status::Failed:
      cache_.reset();
      return nullptr;
    case FileContents::Status::Read:
      break;
  }
  ParsedRegTree parsed = ParseRegTree(contents.bytes);
  if (!parsed.damaged) {
    // The identity comes from this read, not from the check above, so tree and identity belong
    // together even if the file was replaced in between.
    cache_ = Loaded{std::make_shared<const RegTree>(std::move(parsed.tree)), contents.identity};
    return cache_->tree;
  }
  // Damaged: keep it aside under the lock, unless a writer has just replaced it.
  if (!EnsureFolder().isEmpty()) return nullptr;
  FileLock lock(lockPath_);
  if (!lock.locked()) return nullptr;
  // Reads again, since another process may have mended the file before the lock was gained; then
  // nothing is set aside a second time.
  std::optional<Loaded> loaded = LoadLocked();
  if (!loaded) return nullptr;
  // No identity means that the file is missing or the mended one could not be written; such a tree
  // is returned but not cached.
  cache_ = loaded->identity ? loaded : std::nullopt;
  return loaded->tree;
}

bool RegStore::Modify(const std::function<RegTree::Change(RegTree&)>& change) {
  QString why;
  Outcome outcome;
  bool say = false;
  {
    std::lock_guard guard(mutex_);
    // `change` runs with the mutex and the file lock held, so it must not call Snapshot or Modify
    // of this store: the mutex is not recursive.
    outcome = ModifyLocked(change, why);
    if (outcome == Outcome::Saved) unsaved_ = false;
    // Only the first failure in a row is said. With unsaved, unsaved, saved, unsaved, the first
    // and the last are reported; refused and unchanged calls leave the flag alone.
    if (outcome == Outcome::Unsaved) say = !std::exchange(unsaved_, true);
  }
  // Outside the lock: the box runs an event loop, which may change settings.
  if (say) SayUnsaved(why);
  return outcome == Outcome::Saved || outcome == Outcome::Unchanged;
}

RegStore::Outcome RegStore::ModifyLocked(const std::function<RegTree::Change(RegTree&)>& change, QString& why) {
  // Comes before the lock, because the lock file lies in this folder.
  why = EnsureFolder();
  if (!why.isEmpty()) return Outcome::Unsaved;
  FileLock lock(lockPath_);
  if (!lock.locked()) {
    why = QString::fromLocal8Bit(std::strerror(errno));
    return Outcome::Unsaved;
  }
  std::optional<Loaded> loaded = LoadLocked();
  if (!loaded) {
    why = QStringLiteral("it cannot be read");
    return Outcome::Unsaved;
  }
  if (loaded->identity) cache_ = loaded;

  // A copy, because readers may still hold the loaded tree.
  RegTree tree = *loaded->tree;
  switch (change(tree)) {
    case RegTree::Change::Refused: return Outcome::Refused;
    case RegTree::Change::Unchanged: return Outcome::Unchanged;
    case RegTree::Change::Changed: break;
  }
  FileIdentity written;
  if (!ReplaceFileAtomically(path_, FormatRegTree(tree, rootName_), &written)) {
    why = QString::fromLocal8Bit(std::strerror(errno));
    // Dropped so that the next Snapshot goes by the file, not by memory.
    cache_.reset();
    return Outcome::Unsaved;
  }
  // Caching the written identity spares the next Snapshot from parsing what was just saved.
  cache_ = Loaded{std::make_shared<const RegTree>(std::move(tree)), written};
  return Outcome::Saved;
}

void RegStore::SayUnsaved(const QString& why) const {
  qCWarning(LogSettings, "cannot write the settings file %s: %s; the change is not saved and the file stays as it was",
            qUtf8Printable(path_), qUtf8Printable(why));
  // A box only where boxes are shown: on the application's own thread.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || app->thread() != QThread::currentThread()) return;
  ShowMessage({QStringLiteral("Не удалось записать файл настроек \"%1\": %2").arg(path_, why), kApplicationTitle,
               MessageBoxSpec::Icon::Critical});
}

void RegStore::RemoveLeftovers() {
  const QByteArray file = QFile::encodeName(path_);
  const qsizetype slash = file.lastIndexOf('/');
  // For "/a/b" the folder is "/a"; for "/b" the slash is at 0, and the minimum of 1 keeps the "/"
  // itself.
  RemoveStaleTemporaryFiles(file.left(std::max<qsizetype>(slash, 1)), {file.mid(slash + 1)});
  const QByteArray legacy = file + ".tmp";
  struct stat st {};
  // lstat does not follow a link, so only a regular file of this user gets past this line.
  if (::lstat(legacy.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  std::lock_guard guard(mutex_);
  FileLock lock(lockPath_);
  if (lock.locked() && ::unlink(legacy.constData()) == 0)
    qCWarning(LogSettings, "removed %s, which an interrupted save left", legacy.constData());
}

// Nothing is returned when the file cannot be read or a damaged one cannot be set aside. A tree
// without an identity is usable but must not be cached.
std::optional<RegStore::Loaded> RegStore::LoadLocked() {
  const FileContents contents = ReadWholeFile(path_);
  switch (contents.status) {
    case FileContents::Status::Missing: return Loaded{EmptyTree(), std::nullopt};
    case FileContents::Status::Failed: return std::nullopt;
    case FileContents::Status::Read: break;
  }
  ParsedRegTree parsed = ParseRegTree(contents.bytes);
  if (!parsed.damaged) return Loaded{std::make_shared<const RegTree>(std::move(parsed.tree)), contents.identity};
  // The damaged file stays as it was under another name; what could be read
  // of it, mended, becomes the store.
  if (!KeepAsideLocked()) return std::nullopt;
  if (mend_) mend_(parsed.tree);
  auto tree = std::make_shared<const RegTree>(std::move(parsed.tree));
  FileIdentity written;
  if (!ReplaceFileAtomically(path_, FormatRegTree(*tree, rootName_), &written)) return Loaded{tree, std::nullopt};
  return Loaded{tree, written};
}

bool RegStore::KeepAsideLocked() {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = path_ + QStringLiteral(".corrupt-") + stamp;
  for (int n = 0; n < 100; ++n) {
    const QString aside = n == 0 ? base : base + u'-' + QString::number(n);
    // The stamp counts whole seconds, so a second damaged file within one second gets "-1", and so
    // on up to "-99".
    if (QFile::exists(aside)) continue;
    if (QFile::rename(path_, aside)) {
      qCWarning(LogSettings, "the settings file %s is damaged; it was kept as %s, and what could be read of it stays",
                qUtf8Printable(path_), qUtf8Printable(aside));
      return true;
    }
  }
  // With no name found, LoadLocked gives up before it writes, so the damaged file is not
  // overwritten.
  return false;
}

QString RegStore::EnsureFolder() const {
  const QString folder = QFileInfo(path_).absolutePath();
  const QByteArray name = QFile::encodeName(folder);
  // The check narrows a folder others may write; its result says so.
  OwnFolder own = CheckOwnFolder(name);
  if (own.status == OwnFolder::Status::Missing) {
    // Makes only the levels above; the last one is left to MakeOwnFolder, which creates it with
    // mode 0700. A failure here needs no test, as MakeOwnFolder then fails too and gives the
    // reason.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    own = MakeOwnFolder(name);
  }
  if (own.status != OwnFolder::Status::Own)
    return QStringLiteral("its folder %1 is not the user's own: %2").arg(folder, QString::fromLocal8Bit(own.reason));
  if (own.narrowed) qCWarning(LogSettings, "others may no longer write the settings folder %s", qUtf8Printable(folder));
  return QString();
}

}  // namespace zefo
