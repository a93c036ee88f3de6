// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One root of the settings store kept in one text file. Reads come from a
// cache that is checked against the file's identity, so an unchanged file is
// parsed once. A change locks the store, re-reads the file, applies itself
// and replaces the file as a whole before unlocking, so concurrent writers in
// other processes never lose each other's values.

#include "settings/atomic_file.h"
#include "settings/reg_tree.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zefo {

class RegStore {
 public:
  // Called on what could be read of a damaged file, before it is written as
  // the store.
  using Mend = std::function<void(RegTree&)>;

  // `rootName` only labels the file's first line.
  RegStore(QString filePath, QString rootName, Mend mend = {});

  const QString& filePath() const { return path_; }

  // The store as it is on the disk; null when the file cannot be read.
  // A damaged file (lines that do not parse) is kept aside, and the keys and
  // values that still parse, mended, are written as the store.
  std::shared_ptr<const RegTree> Snapshot();

  // Applies `change` to the current store and writes the result when it
  // changed anything. False when the change was refused or the store could
  // not be read or written (nothing is written then, and the old file stays
  // whole). A change that could not be saved is said, in one zefo.settings
  // log line and, on the application's thread, in a box as a playlist that
  // cannot be written is ("Не удалось записать файл настроек \"<file>\":
  // <reason>", captioned "Zefo"); further ones only once a change was saved
  // again.
  bool Modify(const std::function<RegTree::Change(RegTree&)>& change);

  // Removes the temporary files that killed writers left beside the store
  // file (RemoveStaleTemporaryFiles), and "<file>.tmp" of earlier versions,
  // whose writers held the store's lock.
  void RemoveLeftovers();

 private:
  struct Loaded {
    std::shared_ptr<const RegTree> tree;
    std::optional<FileIdentity> identity;  // none when the file is missing
  };
  enum class Outcome { Saved, Unchanged, Refused, Unsaved };

  // Modify with the mutex held; `why` says what kept a change from being saved.
  Outcome ModifyLocked(const std::function<RegTree::Change(RegTree&)>& change, QString& why);
  void SayUnsaved(const QString& why) const;

  // Reads and parses the file; call with the file lock held.
  std::optional<Loaded> LoadLocked();
  // Renames the damaged file to a name that says so; false when it stays.
  bool KeepAsideLocked();
  // Makes the store's folder when missing; "" when it is there and the
  // user's own (own_folder.h), else why not.
  QString EnsureFolder() const;

  QString path_;
  QString rootName_;
  QString lockPath_;
  Mend mend_;
  std::mutex mutex_;
  std::optional<Loaded> cache_;
  // A change was not saved, and nothing was saved since.
  bool unsaved_ = false;
};

}  // namespace zefo
