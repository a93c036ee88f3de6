// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/file_associations.h"

#include "settings/conversions.h"
#include "settings/registry.h"
#include "file_types/desktop_files.h"
#include "file_types/ext_mime_type.h"
#include "file_types/file_type_names.h"
#include "file_types/root_switch.h"

#include <algorithm>
#include <utility>

namespace zefo {
namespace {

// Keeps two accounts of what opens an extension in step: the store's keys under ClassesRoot and
// the desktop's defaults, reached through desktop_. Associating writes the store first and then
// takes the extension's MIME types over; giving back clears or restores the extension's key first
// and then releases the types that no other extension of Zefo's claims in the store. The tab's
// handlers pass AssocMarks values in and out and keep no marks here, and of these handlers only
// AgreeToAssociateClick changes the store or the desktop.
const QString kDefaultIconKey = QStringLiteral("\\DefaultIcon");
// Both paths start with a backslash because they are appended straight to a ProgID, as in
// ZefoPlayFile\shell\open\command.
const QString kOpenCommandKey = QStringLiteral("\\shell\\open\\command");

}  // namespace

FileAssociations::FileAssociations(QString exePath, QStringList audioExts, XdgDirs dirs)
    : exePath_(std::move(exePath)), audioExts_(std::move(audioExts)), desktop_(std::move(dirs)) {}

bool FileAssociations::StoreNames(const QString& ext, const QString& progId) {
  RootSwitch classes;
  return ReadRegStr(ext, QString()) == progId;
}

bool FileAssociations::NamesZefo(const QString& ext) const { return desktop_.OpensWithZefo(ExtMimeTypes(ext)); }

// Passes over the items are repeated until one adds nothing, since an item that joins late may
// bring a type that an item passed over earlier shares. Starting from .ogg, .opus joins through
// audio/ogg, and its own types then count for the next comparisons. `item` must be a valid index;
// both callers see to that.
QList<qsizetype> FileAssociations::Together(qsizetype item) const {
  QList<qsizetype> together = {item};
  QStringList types = ExtMimeTypes(audioExts_[item]);
  for (bool grew = true; grew;) {
    grew = false;
    for (qsizetype i = 0; i < audioExts_.size(); ++i) {
      if (together.contains(i)) continue;
      const QStringList theirs = ExtMimeTypes(audioExts_[i]);
      if (std::none_of(theirs.begin(), theirs.end(), [&types](const QString& t) { return types.contains(t); }))
        continue;
      together.append(i);
      types += theirs;
      grew = true;
    }
  }
  return together;
}

void FileAssociations::WriteProgId(const QString& exePath, const QString& progId, const QString& description,
                                   int iconIndex) const {
  RootSwitch classes;
  MakeRegKey(progId);
  WriteRegStr(progId, QString(), description);
  MakeRegKey(progId + kDefaultIconKey);
  WriteRegStr(progId + kDefaultIconKey, QString(), u'"' + exePath + QStringLiteral("\",") + IntToStrS(iconIndex));
  MakeRegKey(progId + kOpenCommandKey);
  // For /usr/bin/zefo this writes "/usr/bin/zefo" "%1". AssociateExt later looks for the path
  // inside this value and the icon's to tell whether the record is still current.
  WriteRegStr(progId + kOpenCommandKey, QString(), u'"' + exePath + QStringLiteral("\" \"%1\""));
  EnsureDesktopFiles(desktop_.Dirs(), exePath);
}

// Overwrites the extension's default value without keeping the ProgID it named, so for audio types
// it is called here only after AssociateExt has found no key.
void FileAssociations::RegisterFileType(const QString& exePath, const QString& ext, const QString& progId,
                                        const QString& description, int iconIndex) const {
  RootSwitch classes;
  MakeRegKey(ext);
  WriteRegStr(ext, QString(), progId);
  WriteProgId(exePath, progId, description, iconIndex);
  desktop_.TakeOver(ExtMimeTypes(ext));
}

void FileAssociations::UnregisterFileType(const QString& ext) const {
  {
    RootSwitch classes;
    if (RegKeyExists(ext)) {
      const QString progId = ReadRegStr(ext, QString());
      DeleteRegKey(ext);
      // A ProgID that still has its DefaultIcon and shell keys stays.
      if (!progId.isEmpty()) DeleteRegKey(progId);
    }
  }
  // Reached without a key as well, so the desktop's side goes back even when the store has no
  // record.
  GiveBackTypesOf(ext);
}

void FileAssociations::RegisterAudioProgID() const {
  WriteProgId(exePath_, kZefoPlayFile, kAudioFileDescription, 0);
}

bool FileAssociations::AssociateExt(const QString& ext) const {
  RootSwitch classes;
  if (!RegKeyExists(ext)) return false;
  const QString current = ReadRegStr(ext, QString());
  if (current != kZefoPlayFile) {
    // The old ProgID is put away before the default value is overwritten, and only when it is not
    // Zefo's own, so a repeated call cannot replace the kept name with ZefoPlayFile. An empty one
    // leaves RestoreExt nothing to return to, and it unregisters the extension instead.
    WriteRegStr(ext, kKeptProgIdValue, current);
    WriteRegStr(ext, QString(), kZefoPlayFile);
  } else if (!RegKeyExists(kZefoPlayFile) ||
             !ReadRegStr(kZefoPlayFile + kOpenCommandKey, QString()).contains(exePath_) ||
             !ReadRegStr(kZefoPlayFile + kDefaultIconKey, QString()).contains(exePath_)) {
    RegisterAudioProgID();
  }
  EnsureDesktopFiles(desktop_.Dirs(), exePath_);
  desktop_.TakeOver(ExtMimeTypes(ext));
  return true;
}

void FileAssociations::RestoreExt(const QString& ext) const {
  {
    RootSwitch classes;
    // A key that names another program by now keeps its value; only the desktop's types go back,
    // below.
    if (RegKeyExists(ext) && ReadRegStr(ext, QString()) == kZefoPlayFile) {
      const QString kept = ReadRegStr(ext, kKeptProgIdValue);
      if (!kept.isEmpty()) {
        WriteRegStr(ext, QString(), kept);
        DeleteRegValue(ext, kKeptProgIdValue);
      } else {
        // This gives the desktop's types back itself, hence the return.
        UnregisterFileType(ext);
        return;
      }
    }
  }
  GiveBackTypesOf(ext);
}

void FileAssociations::GiveBackTypesOf(const QString& ext) const {
  QStringList types = ExtMimeTypes(ext);
  QStringList exts = audioExts_;
  exts.append(kPlaylistExt);
  for (const QString& other : exts) {
    if (other.compare(ext, Qt::CaseInsensitive) == 0) continue;
    if (!StoreNames(other, kZefoPlayFile) && !StoreNames(other, kZefoPlayList)) continue;
    for (const QString& type : ExtMimeTypes(other)) types.removeAll(type);
  }
  if (!types.isEmpty()) desktop_.GiveBack(types);
}

void FileAssociations::TidyDesktopEntry() const { zefo::TidyDesktopEntry(desktop_.Dirs(), exePath_); }

void FileAssociations::FirstRunPlaylistType() const {
  RegisterFileType(exePath_, kPlaylistExt, kZefoPlayList, kPlayListDescription, 0);
}

void FileAssociations::FirstRunAssociations() const {
  RegisterAudioProgID();
  for (const QString& ext : audioExts_) {
    if (!AssociateExt(ext)) RegisterFileType(exePath_, ext, kZefoPlayFile, kAudioFileDescription, 0);
  }
}

AssocMarks FileAssociations::FormShow() const {
  AssocMarks marks;
  marks.plf = NamesZefo(kPlaylistExt);
  for (const QString& ext : audioExts_) marks.selected.append(NamesZefo(ext));
  return marks;
}

AssocMarks FileAssociations::MyExtsClick(const AssocMarks& marks, qsizetype item) const {
  AssocMarks together = marks;
  together.selected.resize(audioExts_.size());
  if (item < 0 || item >= audioExts_.size()) return together;
  for (const qsizetype i : Together(item)) together.selected[i] = together.selected[item];
  return together;
}

AssocMarks FileAssociations::AgreeToAssociateClick(const AssocMarks& marks) const {
  AssocMarks wide = marks;
  wide.selected.resize(audioExts_.size());
  for (qsizetype j = 0; j < audioExts_.size(); ++j) {
    // value() yields false past the end, so a list of marks shorter than audioExts_ counts as
    // deselected there.
    if (!marks.selected.value(j)) continue;
    for (const qsizetype i : Together(j)) wide.selected[i] = true;
  }

  if (wide.plf) {
    RegisterFileType(exePath_, kPlaylistExt, kZefoPlayList, kPlayListDescription, 0);
  } else if (StoreNames(kPlaylistExt, kZefoPlayList)) {
    UnregisterFileType(kPlaylistExt);
  } else if (NamesZefo(kPlaylistExt)) {
    // The store has no record, but the desktop was given the type: only
    // the desktop's side goes back.
    desktop_.GiveBack(ExtMimeTypes(kPlaylistExt));
  }

  for (qsizetype i = 0; i < audioExts_.size(); ++i) {
    const QString& ext = audioExts_[i];
    if (!wide.selected[i]) {
      RestoreExt(ext);
    } else if (!(StoreNames(ext, kZefoPlayFile) && NamesZefo(ext))) {
      // Reached when either the store or the desktop does not name Zefo; both sides are then
      // written again.
      if (!AssociateExt(ext)) RegisterFileType(exePath_, ext, kZefoPlayFile, kAudioFileDescription, 0);
    }
  }
  return wide;
}

AssocMarks FileAssociations::Marks(bool all) const {
  AssocMarks marks;
  marks.plf = all;
  marks.selected = QList<bool>(audioExts_.size(), all);
  return marks;
}

AssocMarks FileAssociations::SelAllClick() const { return Marks(true); }

AssocMarks FileAssociations::UnselAllClick() const { return Marks(false); }

}  // namespace zefo
