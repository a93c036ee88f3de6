// SPDX-License-Identifier: GPL-3.0-or-later
// Folders, playlists and audio files of a command line, expanded in order.

#include "playlist/command_line_entries.h"

#include "playlist/audio_extensions.h"
#include "playlist/folder_scan.h"
#include "playlist/playlist_path.h"
#include "playlist/playlist_reading.h"

#include <sys/stat.h>

namespace zefo {

CommandLineKind ClassifyCommandLineFile(const QByteArray& path) {
  struct stat info {};
  // The path is tested for emptiness and a zero byte first, since stat reads constData() only up
  // to the first zero and would look up a shorter path. A failed stat is no error here: the name
  // alone then decides between Playlist and Other.
  if (!path.isEmpty() && !path.contains('\0') && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
    return CommandLineKind::Folder;
  return IsPlaylistPath(path) ? CommandLineKind::Playlist : CommandLineKind::Other;
}

CommandLineEntries ExpandCommandLine(const QByteArrayList& files, OtherFiles others) {
  CommandLineEntries entries;
  for (const QByteArray& file : files) {
    switch (ClassifyCommandLineFile(file)) {
      case CommandLineKind::Folder:
        entries.paths += ScanNamedFolder(file);
        break;
      case CommandLineKind::Playlist: {
        const PlaylistFileContent content = ReadPlaylist(file);
        entries.paths += content.paths;
        // Only the first nonzero code is kept, and the loop goes on: codes 0, 5, 2 from three
        // playlists give 5, with the paths of all three added.
        if (entries.errorCode == 0) entries.errorCode = content.errorCode;
        break;
      }
      case CommandLineKind::Other:
        if (others == OtherFiles::All || ExtAllowed(file)) entries.paths.append(file);
        break;
    }
  }
  return entries;
}

}  // namespace zefo
