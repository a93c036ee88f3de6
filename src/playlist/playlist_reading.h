// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a playlist file of any format Zefo loads, the format told by its
// name: what loading, drops, the command line and the hand-off read.

#pragma once

#include "playlist/plf_file.h"

#include <QByteArray>

namespace zefo {

// The paths of the playlist at `path` (PlaylistFormatOf; a name of no
// playlist format is read as a .plf file), opened as ReadPlaylistFile opens
// one. Relative entries of an M3U or PLS list are taken from the list's
// folder; the entries such a list holds that name no file here are left out
// with one log line under zefo.playlist. After a read failure, the entries
// of the lines that ended before it, and errorCode.
PlaylistFileContent ReadPlaylist(const QByteArray& path);

}  // namespace zefo
