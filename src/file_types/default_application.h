#pragma once

// Which program the desktop opens a MIME type with, found the way the
// freedesktop tools (xdg-mime) find it: the [Default Applications] of the
// mimeapps.list files from the user's configuration down to the system's
// data folders, then defaults.list and mimeinfo.cache, then any installed
// desktop entry that declares the type.

#include "file_types/xdg_dirs.h"

#include <QString>

namespace zefo {

// The desktop ID ("zefo.desktop") of the default application for
// `mimeType`; "" when there is none.
QString DefaultApplication(const XdgDirs& dirs, const QString& mimeType);

// The file of the installed desktop entry `id`, the first found in the
// applications folders (and their subfolders) of dirs.DataDirs(); "" when
// none is installed.
QString FindDesktopEntry(const XdgDirs& dirs, const QString& id);

// The program of a desktop entry: the first word of its Exec line, without
// quotes; "" when it has none.
QString ExecProgram(const QByteArray& entryText);

}  // namespace zefo
