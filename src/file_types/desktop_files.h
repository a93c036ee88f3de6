// SPDX-License-Identifier: GPL-3.0-or-later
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

// True when `exePath` can be written into a desktop entry so that it reads
// back as it is: text that UTF-8 holds, without control characters but for
// tab, line feed and carriage return (which are escaped).
bool FitsDesktopEntry(const QString& exePath);

// The desktop entry that starts `exePath` with the opened files; empty when
// the path does not fit into one.
QByteArray DesktopEntryText(const QString& exePath);

// `exePath` as the program of an Exec line: as it stands, or quoted with
// its specials escaped when it holds a blank or another reserved character;
// on top, the escapes of a desktop entry's values.
QString ExecQuoted(const QString& exePath);

// The MIME types the desktop entry declares, in its order.
QStringList DesktopEntryMimeTypes();

// Writes the user's zefo.desktop (after TidyDesktopEntry) unless an installed
// entry, one in the system's data folders, starts `exePath`; installs the
// MIME package into the user's MIME database (and updates it) unless a
// system data folder has it; puts the icon into the user's hicolor theme
// unless a data folder has it. Each file is written only where no other user
// can have a hand in it (see TrustedTarget). Failures are silent but for a
// log line: the desktop then simply goes without.
void EnsureDesktopFiles(const XdgDirs& dirs, const QString& exePath);

// The user's own zefo.desktop shadows the installed one of the same name.
// Where an installed entry starts `exePath`, a user entry that starts
// another program, or none that exists, is removed; where none does, a user
// entry whose program is gone is replaced by one that starts `exePath`. A
// user entry that starts a program that is there is otherwise left alone.
void TidyDesktopEntry(const XdgDirs& dirs, const QString& exePath);

}  // namespace zefo
