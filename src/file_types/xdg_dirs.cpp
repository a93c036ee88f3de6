// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/xdg_dirs.h"

#include <QDir>

namespace zefo {
namespace {

// A relative folder in these variables is not valid and is left out.
QStringList FolderList(const char* variable, const QStringList& fallback) {
  QStringList folders;
  // SkipEmptyParts drops the gaps that doubled or trailing colons leave, and an unset variable
  // reads as an empty string, which gives no parts.
  for (const QString& folder : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(folder)) folders.append(QDir::cleanPath(folder));
  }
  // One absolute folder is enough to replace the whole fallback: "share:/opt/share" gives
  // /opt/share alone, while "share" alone gives the fallback.
  return folders.isEmpty() ? fallback : folders;
}

// The value is a single path, so a colon in it is not a separator. An unset or empty variable is
// not absolute and takes the fallback as a relative one does.
QString Folder(const char* variable, const QString& fallback) {
  const QString folder = qEnvironmentVariable(variable);
  return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : fallback;
}

}  // namespace

XdgDirs XdgDirs::FromEnvironment() {
  const QString home = QDir::homePath();
  XdgDirs dirs;
  dirs.configHome = Folder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
  dirs.configDirs = FolderList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
  dirs.dataHome = Folder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
  dirs.dataDirs = FolderList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
  for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
    dirs.desktops.append(desktop.toLower());
  dirs.menuPrefix = qEnvironmentVariable("XDG_MENU_PREFIX");
  return dirs;
}

// A folder named in both variables appears twice here.
QStringList XdgDirs::DataDirs() const { return QStringList{dataHome} + dataDirs; }

}  // namespace zefo
