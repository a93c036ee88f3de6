// SPDX-License-Identifier: GPL-3.0-or-later
// What the files named on a command line add to the playlist, for the first
// start's list and for the hand-off file of a second start.

#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

namespace zefo {

// A folder (or a link to one) is a Folder whatever its name; otherwise a
// name IsPlaylistPath takes is a Playlist; anything else, a missing path
// too, is Other: an audio file to the command line.
enum class CommandLineKind { Folder, Playlist, Other };
CommandLineKind ClassifyCommandLineFile(const QByteArray& path);

// Which Other paths count: all of them (a second start hands over what it
// was given), or only those ExtAllowed takes (the first start).
enum class OtherFiles { All, WithAllowedExtension };

struct CommandLineEntries {
  QList<QByteArray> paths;
  int errorCode = 0;  // errno of the first playlist whose reading failed after it was opened
};

// In the files' order: a folder's audio files as a drop scans it, a
// playlist's entries in any format (ReadPlaylist; nothing from one that
// cannot be opened, what was read from one whose reading failed), and an
// Other path itself where `others` keeps it.
CommandLineEntries ExpandCommandLine(const QByteArrayList& files, OtherFiles others);

}  // namespace zefo
