// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/registry.h"

#include "settings/first_run_values.h"
#include "settings/reg_store.h"

#include <QStandardPaths>

#include <memory>
#include <mutex>

namespace zefo {

// Keeps settings in two file-backed stores, one per root. Apart from RemoveStoreLeftovers, which
// visits both, the functions work on the store that CurRoot names when they are called, so CurRoot
// has to be set before the call and put back after it. Reads look at a snapshot of the tree, while
// changes go through RegStore::Modify, whose result is returned as success.
RegRoot CurRoot = RegRoot::CurrentUser;

namespace {

// Characters as the user sees them: a pair of UTF-16 surrogates is one.
qsizetype CharCount(const QString& text) {
  qsizetype n = text.size();
  for (QChar c : text) {
    // Dropping the low half counts a pair once: "a" and one emoji have size 3, less 1, which gives
    // 2.
    if (c.isLowSurrogate()) --n;
  }
  return n;
}

QString StoreFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zefo");
}

// The store of `root`; made anew when the configuration folder changes
// (tests point XDG_CONFIG_HOME elsewhere).
std::shared_ptr<RegStore> StoreOf(RegRoot root) {
  static std::mutex mutex;
  static std::shared_ptr<RegStore> user;
  static std::shared_ptr<RegStore> classes;
  const bool isUser = root != RegRoot::ClassesRoot;
  const QString path = StoreFolder() + (isUser ? QStringLiteral("/current_user.reg")
                                               : QStringLiteral("/classes_root.reg"));
  // Guards both static pointers, since the check and the replacement below must be one step.
  std::lock_guard guard(mutex);
  std::shared_ptr<RegStore>& store = isUser ? user : classes;
  if (!store || store->filePath() != path) {
    store = isUser ? std::make_shared<RegStore>(path, QStringLiteral("HKEY_CURRENT_USER"), MendRecoveredSettings)
                   : std::make_shared<RegStore>(path, QStringLiteral("HKEY_CLASSES_ROOT"));
  }
  // The copy is taken while the lock is still held, and it keeps the store alive for its caller
  // even if a later call replaces it.
  return store;
}

// The store of the root CurRoot names.
std::shared_ptr<RegStore> CurrentStore() { return StoreOf(CurRoot); }

}  // namespace

QString ReadRegStr(const QString& key, const QString& name) {
  const std::shared_ptr<const RegTree> tree = CurrentStore()->Snapshot();
  if (!tree) return QString();
  const RegTree::Value* value = tree->FindValue(key, name);
  // A text of 2002 characters is returned; one of 2003 reads as empty, just like a missing value.
  if (value == nullptr || CharCount(value->text) > kMaxRegText) return QString();
  return value->text;
}

bool WriteRegStr(const QString& key, const QString& name, const QString& text) {
  // Too long a text is refused whole, not cut, and the stored value stays.
  if (CharCount(text) > kMaxRegText) return false;
  const std::shared_ptr<RegStore> store = CurrentStore();
  // Most writes at exit store what is already there; they need no lock.
  if (const std::shared_ptr<const RegTree> tree = store->Snapshot()) {
    const RegTree::Value* value = tree->FindValue(key, name);
    if (value != nullptr && value->text == text) return true;
  }
  return store->Modify(
      [&](RegTree& tree) { return tree.SetValue(key, name, text); });
}

void RemoveStoreLeftovers() {
  // Goes through StoreOf directly, so CurRoot need not change.
  for (const RegRoot root : {RegRoot::CurrentUser, RegRoot::ClassesRoot}) StoreOf(root)->RemoveLeftovers();
}

bool MakeRegKey(const QString& key) {
  const std::shared_ptr<RegStore> store = CurrentStore();
  if (const std::shared_ptr<const RegTree> tree = store->Snapshot()) {
    if (tree->FindKey(key) != nullptr) return true;
  }
  return store->Modify([&](RegTree& tree) { return tree.MakeKey(key); });
}

bool RegKeyExists(const QString& key) {
  const std::shared_ptr<const RegTree> tree = CurrentStore()->Snapshot();
  // False also when there is no snapshot to look in.
  return tree && tree->FindKey(key) != nullptr;
}

bool DeleteRegValue(const QString& key, const QString& name) {
  return CurrentStore()->Modify([&](RegTree& tree) { return tree.DeleteValue(key, name); });
}

bool DeleteRegKey(const QString& key) {
  return CurrentStore()->Modify([&](RegTree& tree) { return tree.DeleteKey(key); });
}

}  // namespace zefo
