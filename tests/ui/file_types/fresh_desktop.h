// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A desktop of one's own for a test: fresh XDG folders (the user's
// configuration and data, a system data and configuration folder), the
// programs their desktop entries start, another player that the system
// makes the default for the audio types, and xdg-mime run in them.

#include "file_types/file_associations.h"
#include "file_types/xdg_dirs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>

namespace zefo::test {

// The MIME types Zefo takes over for AudioExts() and ".plf", each once.
QStringList ZefoMimeTypes();
// The extensions of MyExts.
QStringList AudioExts();

class FreshDesktop {
 public:
  // Points XDG_CONFIG_HOME (and so the file-type store), XDG_DATA_HOME,
  // XDG_DATA_DIRS and XDG_CONFIG_DIRS of this process at fresh folders; the
  // system data folders are a fresh one and one that holds only the
  // installed shared-mime-info database.
  FreshDesktop();
  ~FreshDesktop();

  // The zefo command the records and the desktop entry name.
  QString Exe() const { return bin_ + QStringLiteral("/zefo"); }
  XdgDirs Dirs() const { return XdgDirs::FromEnvironment(); }
  FileAssociations Types() const;

  QString UserList() const { return config_ + QStringLiteral("/mimeapps.list"); }
  QString Config() const { return config_; }
  QString Data() const { return data_; }
  QString SystemData() const { return sysdata_; }
  QString Root() const { return root_; }

  // "vlc.desktop", installed system-wide for the audio types and named by the
  // system's mimeinfo.cache.
  void InstallOtherPlayer() const;
  // A player `id` ("vlc.desktop") installed system-wide for `types`, with
  // the system's mimeinfo.cache rebuilt by update-desktop-database.
  void InstallPlayer(const QString& id, const QStringList& types) const;
  // Zefo's desktop entry and MIME package installed system-wide, as its
  // package installs them (the triggers' caches rebuilt).
  void InstallZefo() const;
  // `gio mime TYPE`'s default application here; "" when it names none.
  QString GioDefault(const QString& mimeType) const;
  // The MIME types the desktop gives the file at `path`: GIO's (by content
  // and name) and xdg-mime's (file's magic), without repeats.
  QStringList ContentTypes(const QString& path) const;
  // `xdg-mime query default TYPE` here, as a desktop without its own tools
  // answers it.
  QString XdgMimeDefault(const QString& mimeType) const;
  // The answers for `types` (Zefo's six types unless given), "type=answer".
  QStringList XdgMimeDefaults(const QStringList& types = ZefoMimeTypes()) const;
  // The tab's marks as xdg-mime sees the desktop: each extension marked when
  // the default of every MIME type it has is Zefo's entry.
  AssocMarks DesktopMarks() const;
  // The same as GIO sees it, which also reads the [Removed Associations]
  // of the lists (and knows only the programs the mimeinfo.cache files
  // name, besides those a list makes a default).
  AssocMarks GioMarks() const;

  // A value of the file-type store (ClassesRoot); nothing when it is missing.
  static std::optional<QString> ClassesValue(const QString& key, const QString& name);
  static void SetClassesValue(const QString& key, const QString& name, const QString& text);
  // The file-type store's file, as bytes.
  QByteArray StoreBytes() const;

 private:
  AssocMarks Marks(const std::function<QString(const QString&)>& answer) const;
  // Runs a desktop tool here, as a desktop without its own tools runs it;
  // its standard output.
  QString Run(const QString& program, const QStringList& args) const;

  QString root_, config_, data_, sysdata_, sysconfig_, shared_, bin_;
  QByteArray saved_[4];
};

void PrintTo(const AssocMarks& marks, std::ostream* out);
}  // namespace zefo::test

namespace zefo {
using test::PrintTo;
}  // namespace zefo
