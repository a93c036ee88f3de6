// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The files of one folder, as a Windows file search with the archive
// attribute lists them: regular files (a symbolic link to one counts),
// without folders, hidden files (a name beginning with ".") or any other
// kind of entry, sorted by name compared after upper-casing. Sub-folders are
// not searched.

#include <QByteArray>
#include <QList>

namespace zefo {

// The names of the files in `folder`, in listing order. A folder that cannot
// be opened gives none.
QList<QByteArray> ListFolderFiles(const QByteArray& folder);

// `folder` + "/" + name of every listed file whose name passes ExtAllowed.
QList<QByteArray> ScanAudioFiles(const QByteArray& folder);

// ScanAudioFiles of a folder as the user named it (dropped, on the command
// line): its trailing slashes go first, as the folder commands get their
// folder without one.
QList<QByteArray> ScanNamedFolder(QByteArray folder);

}  // namespace zefo
