#include "settings/reg_store.h"

#include "settings/file_lock.h"
#include "settings/logging.h"
#include "settings/reg_format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <sys/stat.h>

namespace zefo {
namespace {

std::shared_ptr<const RegTree> EmptyTree() {
  static const auto empty = std::make_shared<const RegTree>();
  return empty;
}

}  // namespace

RegStore::RegStore(QString filePath, QString rootName, Mend mend)
    : path_(std::move(filePath)),
      rootName_(std::move(rootName)),
      lockPath_(path_ + ".lock"),
      mend_(std::move(mend)) {}

std::shared_ptr<const RegTree> RegStore::Snapshot() {
  std::lock_guard guard(mutex_);
  const std::optional<FileIdentity> identity = IdentityOf(path_);
  if (cache_ && identity && cache_->identity == identity) return cache_->tree;

  const FileContents contents = ReadWholeFile(path_);
  switch (contents.status) {
    case FileContents::Status::Missing:
      cache_.reset();
      return EmptyTree();
    case FileContents::Status::Failed:
      cache_.reset();
      return nullptr;
    case FileContents::Status::Read:
      break;
  }
  ParsedRegTree parsed = ParseRegTree(contents.bytes);
  if (!parsed.damaged) {
    cache_ = Loaded{std::make_shared<const RegTree>(std::move(parsed.tree)), contents.identity};
    return cache_->tree;
  }
  // Damaged: keep it aside under the lock, unless a writer has just replaced it.
  if (!EnsureFolder()) return nullptr;
  FileLock lock(lockPath_);
  if (!lock.locked()) return nullptr;
  std::optional<Loaded> loaded = LoadLocked();
  if (!loaded) return nullptr;
  cache_ = loaded->identity ? loaded : std::nullopt;
  return loaded->tree;
}

bool RegStore::Modify(const std::function<RegTree::Change(RegTree&)>& change) {
  std::lock_guard guard(mutex_);
  if (!EnsureFolder()) return false;
  FileLock lock(lockPath_);
  if (!lock.locked()) return false;
  std::optional<Loaded> loaded = LoadLocked();
  if (!loaded) return false;
  if (loaded->identity) cache_ = loaded;

  RegTree tree = *loaded->tree;
  switch (change(tree)) {
    case RegTree::Change::Refused: return false;
    case RegTree::Change::Unchanged: return true;
    case RegTree::Change::Changed: break;
  }
  FileIdentity written;
  if (!ReplaceFileAtomically(path_, FormatRegTree(tree, rootName_), &written)) {
    cache_.reset();
    return false;
  }
  cache_ = Loaded{std::make_shared<const RegTree>(std::move(tree)), written};
  return true;
}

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
    if (QFile::exists(aside)) continue;
    if (QFile::rename(path_, aside)) {
      qCWarning(LogSettings, "the settings file %s is damaged; it was kept as %s, and what could be read of it stays",
                qUtf8Printable(path_), qUtf8Printable(aside));
      return true;
    }
  }
  return false;
}

bool RegStore::EnsureFolder() const {
  const QString folder = QFileInfo(path_).absolutePath();
  if (QFileInfo(folder).isDir()) return true;
  QDir().mkpath(QFileInfo(folder).absolutePath());
  ::mkdir(QFile::encodeName(folder).constData(), 0700);
  return QFileInfo(folder).isDir();
}

}  // namespace zefo
