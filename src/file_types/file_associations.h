// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zefo as the program that opens its playlist files (".plf") and the audio
// types, in two places at once: the records of the file-type store under
// ClassesRoot (an extension's key naming the ProgID "ZefoPlayList" or
// "ZefoPlayFile", the ProgID with its description, icon and open command, the
// ProgID an audio type named before kept in "ZZZZefoInfo"), and the desktop
// (Zefo's desktop entry, the user's mimeapps.list). No display is needed; the
// options window's file-association tab forwards its events here.
//
// An extension "names" Zefo while the desktop opens every MIME type it gives
// real files of that extension with Zefo's entry: that is what the tab
// shows. Extensions that share a MIME type (".mp3" and ".mp1" are both
// audio/mpeg) share its fate: a click on one selects or deselects them all,
// and Register, given only some of them, selects them all.
//
// Every operation switches CurRoot to ClassesRoot and back, reports nothing,
// and leaves alone what it cannot write.

#include "file_types/desktop_types.h"
#include "file_types/xdg_dirs.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zefo {

// The tab's marks: the check box PLF and one flag per item of MyExts.
struct AssocMarks {
  bool plf = false;
  QList<bool> selected;

  bool operator==(const AssocMarks&) const = default;
};

class FileAssociations {
 public:
  // `exePath`, the full path of the zefo command, goes into the records and
  // the desktop entry; `audioExts` are the items of MyExts, in their order.
  FileAssociations(QString exePath, QStringList audioExts, XdgDirs dirs = XdgDirs::FromEnvironment());

  // The store's free functions, each with its desktop side.
  void RegisterFileType(const QString& exePath, const QString& ext, const QString& progId,
                        const QString& description, int iconIndex) const;
  void UnregisterFileType(const QString& ext) const;
  // The player window's operations.
  void RegisterAudioProgID() const;
  bool AssociateExt(const QString& ext) const;
  void RestoreExt(const QString& ext) const;

  // The first run: the playlist type (before any window), then the audio types.
  void FirstRunPlaylistType() const;
  void FirstRunAssociations() const;

  // The tab's handlers. AgreeToAssociateClick returns the marks the tab
  // shows afterwards: the user's, widened to whole MIME types.
  AssocMarks FormShow() const;
  AssocMarks AgreeToAssociateClick(const AssocMarks& marks) const;
  AssocMarks SelAllClick() const;
  AssocMarks UnselAllClick() const;
  // The user selected or deselected item `item` of MyExts (its mark in
  // `marks` is the new one): the items that share a MIME type with it
  // follow it.
  AssocMarks MyExtsClick(const AssocMarks& marks, qsizetype item) const;

  // At every start: a user desktop entry that shadows the installed one or
  // whose program is gone is put right (see TidyDesktopEntry).
  void TidyDesktopEntry() const;

  // True when the desktop opens every MIME type of the extension with Zefo.
  bool NamesZefo(const QString& ext) const;

 private:
  // The store's own test: the extension key's default value is `progId`.
  static bool StoreNames(const QString& ext, const QString& progId);
  void WriteProgId(const QString& exePath, const QString& progId, const QString& description, int iconIndex) const;
  // The items of MyExts that share MIME types with item `item`, directly
  // or through one another, the item itself first.
  QList<qsizetype> Together(qsizetype item) const;
  // Gives the extension's MIME types back, but for those another of Zefo's
  // extensions still names Zefo's ProgID for.
  void GiveBackTypesOf(const QString& ext) const;
  AssocMarks Marks(bool all) const;

  QString exePath_;
  QStringList audioExts_;
  DesktopTypes desktop_;
};

}  // namespace zefo
