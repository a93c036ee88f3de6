// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which program the desktop opens a MIME type with, found the way the
// freedesktop tools (xdg-mime) find it: the [Default Applications] of the
// mimeapps.list files from the user's configuration down to the system's
// data folders, then defaults.list and mimeinfo.cache, then any installed
// desktop entry that declares the type. As GIO and KDE read them, a type's
// aliases are the type itself, and an application a [Removed Associations]
// group names for the type is not one of its openers (a default names it
// all the same).

#include "file_types/xdg_dirs.h"

#include <QString>

namespace zefo {

// The application that opens a type, and how it came to.
struct Opener {
  QString app;          // its desktop ID ("zefo.desktop"); "" when there is none
  bool chosen = false;  // named by a [Default Applications] entry
};
Opener DefaultOpener(const XdgDirs& dirs, const QString& mimeType);

// The desktop ID of the default application for `mimeType`; "" when there
// is none.
QString DefaultApplication(const XdgDirs& dirs, const QString& mimeType);

// The file of the installed desktop entry `id`, the first found in the
// applications folders (and their subfolders) of `dataDirs`; "" when none
// is installed.
QString FindDesktopEntry(const QStringList& dataDirs, const QString& id);
// The same in dirs.DataDirs(): the user's folder first.
QString FindDesktopEntry(const XdgDirs& dirs, const QString& id);

// The program of a desktop entry: the first word of its Exec line, without
// quotes; "" when it has none.
QString ExecProgram(const QByteArray& entryText);

}  // namespace zefo
