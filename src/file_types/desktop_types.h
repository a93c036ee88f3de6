#pragma once

// Taking a MIME type over on the desktop and giving it back: Zefo's entry
// becomes the type's default in the user's mimeapps.list, and what stood
// there before is kept in the file-type store (under "ZefoDesktop", one key
// per type), so that giving it back leaves the list as it was, byte for byte.
//
// Nothing is ever reported. A list that cannot be read or parsed, a folder
// that cannot be written, or a store that cannot keep the old entry leaves
// the list untouched; the store's keys are written first and taken back when
// the list cannot be replaced. The list is replaced as a whole (a temporary
// file renamed over it), through a symbolic link to the file it points at,
// and keeps its permissions.
//
// Each call switches CurRoot to ClassesRoot and back.

#include "file_types/xdg_dirs.h"

#include <QString>

namespace zefo {

class DesktopTypes {
 public:
  explicit DesktopTypes(XdgDirs dirs) : dirs_(std::move(dirs)) {}

  // True when the desktop opens `mimeType` with Zefo's entry.
  bool OpensWithZefo(const QString& mimeType) const;
  // Makes Zefo's entry the type's default; a type already taken over keeps
  // its record.
  void TakeOver(const QString& mimeType) const;
  // Puts back what the type's default was before TakeOver, when the list
  // still names Zefo's entry there; otherwise only forgets the record.
  void GiveBack(const QString& mimeType) const;
  // True while the store keeps a record of the type's take-over.
  bool TakenOver(const QString& mimeType) const;

  const XdgDirs& Dirs() const { return dirs_; }

 private:
  XdgDirs dirs_;
};

}  // namespace zefo
