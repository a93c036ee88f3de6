// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Taking MIME types over on the desktop and giving them back: Zefo's entry
// becomes each type's default in the user's mimeapps.list, and what stood
// there before is kept in the file-type store (under "ZefoDesktop", one key
// per type), so that giving it back leaves the list as it was, byte for byte.
// A type that only Zefo's entry opens (the system's caches name no other
// program for it) would still open with Zefo once given back: for such a
// type Zefo's entry is also put into the list's [Removed Associations]
// (kept under "ZefoRemoved"), and taken out of it when the type is taken
// over again.
//
// Nothing is ever reported. A list that cannot be read or parsed, a folder
// that cannot be written, or a store that cannot keep the old entry leaves
// the list untouched; the store's keys are written first and taken back when
// the list cannot be replaced. The list is replaced as a whole (a temporary
// file renamed over it) and keeps its permissions; a symbolic link of the
// user's own leads to the file that is replaced, and a list that another
// user could have a hand in is left alone (see TrustedTarget).
//
// Taking a type over puts Zefo first in the type's line and keeps the
// user's other choices behind it; a line that names Zefo first already
// stays as it is. Giving it back restores the line byte for byte while it
// is what Zefo made of it; otherwise (Zefo was first already, or the line
// changed since) Zefo is taken out of it and the rest stays.
//
// Each call switches CurRoot to ClassesRoot and back.

#include "file_types/xdg_dirs.h"

#include <QString>
#include <QStringList>

namespace zefo {

class DesktopTypes {
 public:
  explicit DesktopTypes(XdgDirs dirs) : dirs_(std::move(dirs)) {}

  // True when the desktop opens every one of `mimeTypes` with Zefo's entry.
  bool OpensWithZefo(const QStringList& mimeTypes) const;
  bool OpensWithZefo(const QString& mimeType) const { return OpensWithZefo(QStringList{mimeType}); }
  // Makes Zefo's entry the default of each type, the first type's entry
  // first; a type already taken over keeps its record.
  void TakeOver(const QStringList& mimeTypes) const;
  void TakeOver(const QString& mimeType) const { TakeOver(QStringList{mimeType}); }
  // Puts back what each type's default was before TakeOver, when the list
  // still names Zefo's entry there, otherwise only forgets the record; then
  // removes Zefo's entry from each type that nothing else would open.
  void GiveBack(const QStringList& mimeTypes) const;
  void GiveBack(const QString& mimeType) const { GiveBack(QStringList{mimeType}); }
  // True while the store keeps a record of the type's take-over.
  bool TakenOver(const QString& mimeType) const;

  const XdgDirs& Dirs() const { return dirs_; }

 private:
  void TakeOverOne(const QString& mimeType) const;
  void GiveBackOne(const QString& mimeType) const;
  // Puts Zefo's entry into the type's [Removed Associations] entry.
  void RemoveZefoFrom(const QString& mimeType) const;

  XdgDirs dirs_;
};

}  // namespace zefo
