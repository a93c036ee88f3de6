#pragma once

// The files that make Zefo known to the desktop: its desktop entry
// (zefo.desktop), the MIME package that declares ".plf" files (zefo.xml) and
// its icon. An installed package puts them into the system's data folders; a
// program run from anywhere else puts them into the user's own.

#include "file_types/xdg_dirs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zefo {

// The desktop entry that starts `exePath` with the opened files.
QByteArray DesktopEntryText(const QString& exePath);

// `exePath` as the program of an Exec line: as it stands, or quoted with
// its specials escaped when it holds a blank or another reserved character.
QString ExecQuoted(const QString& exePath);

// The MIME types the desktop entry declares, in its order.
QStringList DesktopEntryMimeTypes();

// Writes the user's zefo.desktop (after TidyDesktopEntry) unless an installed
// entry, one in the system's data folders, starts `exePath`; installs the
// MIME package into the user's MIME database (and updates it) unless a
// system data folder has it; puts the icon into the user's hicolor theme
// unless a data folder has it. Failures are silent: the desktop then simply
// goes without.
void EnsureDesktopFiles(const XdgDirs& dirs, const QString& exePath);

// The user's own zefo.desktop shadows the installed one of the same name.
// Where an installed entry starts `exePath`, a user entry that starts
// another program, or none that exists, is removed; where none does, a user
// entry whose program is gone is replaced by one that starts `exePath`. A
// user entry that starts a program that is there is otherwise left alone.
void TidyDesktopEntry(const XdgDirs& dirs, const QString& exePath);

}  // namespace zefo
