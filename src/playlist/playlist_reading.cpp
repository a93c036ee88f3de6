// SPDX-License-Identifier: GPL-3.0-or-later
// The format of a playlist file chosen by its name, and the M3U and PLS
// lists read whole.

#include "playlist/playlist_reading.h"

#include "playlist/other_playlists.h"
#include "playlist/playlist_path.h"
#include "settings/logging.h"

namespace zefo {

namespace {

void LogLeftOut(const QByteArray& path, const OtherPlaylist& list) {
  if (list.leftOut == 0) return;
  qCWarning(LogPlaylist, "%s: %d entry(ies) left out, naming no file on this machine, the first line %lld: %s",
            ForLog(path).constData(), list.leftOut, static_cast<long long>(list.firstLeftOutLine),
            ForLog(list.firstLeftOut).constData());
}

}  // namespace

PlaylistFileContent ReadPlaylist(const QByteArray& path) {
  const PlaylistFormat format = PlaylistFormatOf(path);
  if (format == PlaylistFormat::Plf || format == PlaylistFormat::None) return ReadPlaylistFile(path);
  PlaylistFileBytes file = ReadPlaylistBytes(path);
  PlaylistFileContent content;
  content.opened = file.opened;
  content.errorCode = file.errorCode;
  // A line that a failed read cut short may be a path cut short.
  if (file.errorCode != 0) file.bytes.truncate(file.bytes.lastIndexOf('\n') + 1);
  const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
  const OtherPlaylist list =
      format == PlaylistFormat::Pls ? ParsePls(file.bytes, folder) : ParseM3u(file.bytes, folder);
  LogLeftOut(path, list);
  content.paths = list.paths;
  return content;
}

}  // namespace zefo
