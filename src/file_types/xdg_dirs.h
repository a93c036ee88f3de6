// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The freedesktop base folders as this user's environment gives them, with
// the defaults of the base-directory conventions.

#include <QString>
#include <QStringList>

namespace zefo {

struct XdgDirs {
  QString configHome;      // $XDG_CONFIG_HOME, else ~/.config
  QStringList configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
  QString dataHome;        // $XDG_DATA_HOME, else ~/.local/share
  QStringList dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
  QStringList desktops;    // $XDG_CURRENT_DESKTOP, lower-cased, in order
  QString menuPrefix;      // $XDG_MENU_PREFIX

  static XdgDirs FromEnvironment();

  // dataHome, then dataDirs.
  QStringList DataDirs() const;
  // The user's default-application list, the one Zefo writes.
  QString UserMimeAppsList() const { return configHome + QStringLiteral("/mimeapps.list"); }
};

}  // namespace zefo
