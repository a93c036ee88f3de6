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

#include <optional>
#include <ostream>

namespace zefo::test {

// The six MIME types of Zefo's desktop entry.
QStringList ZefoMimeTypes();
// The extensions of MyExts.
QStringList AudioExts();

class FreshDesktop {
 public:
  // Points XDG_CONFIG_HOME (and so the file-type store), XDG_DATA_HOME,
  // XDG_DATA_DIRS and XDG_CONFIG_DIRS of this process at fresh folders.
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
  // `xdg-mime query default TYPE` here, as a desktop without its own tools
  // answers it.
  QString XdgMimeDefault(const QString& mimeType) const;
  // The answers for `types` (Zefo's six types unless given), "type=answer".
  QStringList XdgMimeDefaults(const QStringList& types = ZefoMimeTypes()) const;
  // The tab's marks as xdg-mime sees the desktop: each extension marked when
  // its MIME type's default is Zefo's entry.
  AssocMarks DesktopMarks() const;

  // A value of the file-type store (ClassesRoot); nothing when it is missing.
  static std::optional<QString> ClassesValue(const QString& key, const QString& name);
  static void SetClassesValue(const QString& key, const QString& name, const QString& text);
  // The file-type store's file, as bytes.
  QByteArray StoreBytes() const;

 private:
  QString root_, config_, data_, sysdata_, sysconfig_, bin_;
  QByteArray saved_[4];
};

void PrintTo(const AssocMarks& marks, std::ostream* out);
}  // namespace zefo::test

namespace zefo {
using test::PrintTo;
}  // namespace zefo
