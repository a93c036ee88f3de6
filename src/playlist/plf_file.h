// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Playlist files (.plf): one path per line as raw bytes, CR LF after each.
//
// Reading: a line ends at LF (a CR before it belongs to the line end); any
// other CR is dropped; byte 26 (Ctrl+Z) ends the text; a last line without a
// line end counts; lines have no length limit; every line is one path, an
// empty line an empty path.
//
// Writing replaces the file as a whole: a temporary file in the same folder,
// flushed and synced, then renamed over the old one, so a failure at any
// point leaves the previous file intact. The name is replaced: a symbolic
// link there is followed only when it is the user's own and leads to a file,
// so that a link another user put there never makes Zefo write elsewhere. A path holding CR, LF or byte 26
// would read back as other paths; it is left out of the file, and the
// writer says how many were left out.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <stdexcept>

namespace zefo {

// Splits playlist text fed in pieces of any size.
class PlfLineReader {
 public:
  void Feed(QByteArrayView bytes);
  // True once byte 26 was seen: further input is ignored.
  bool Ended() const { return ended_; }
  // The lines read, the unfinished last one included.
  QList<QByteArray> Finish();
  // The lines that have ended, without the unfinished last one.
  QList<QByteArray> FinishEndedLines();

 private:
  QList<QByteArray> lines_;
  QByteArray line_;
  bool lineStarted_ = false;
  bool ended_ = false;
};

QList<QByteArray> ParsePlaylistText(QByteArrayView text);

// Playlist files larger than this are not read: no list of songs comes near
// it, and a large file named like a playlist by mistake does not fill the
// memory.
inline constexpr qint64 kMaxPlaylistFileBytes = qint64{256} << 20;

// Opens a playlist file for reading without blocking (a pipe cannot hold it
// up): only a regular file (a symbolic link to one counts) of at most
// kMaxPlaylistFileBytes. The descriptor, or -1.
int OpenPlaylistFile(const QByteArray& path);

struct PlaylistFileContent {
  bool opened = false;            // false: missing, unreadable, too large or not a regular file
  QList<QByteArray> paths;        // the lines read before any failure
  int errorCode = 0;              // errno of a read failure after opening, else 0
};

// Reads a playlist file that OpenPlaylistFile opens: a folder, a device, a
// pipe or a file larger than kMaxPlaylistFileBytes gives opened == false.
PlaylistFileContent ReadPlaylistFile(const QByteArray& path);
// Reads the lines of an open file to its end, at most kMaxPlaylistFileBytes
// (a file grown past that fails with EFBIG). After a read failure the
// unfinished last line is left out, since it may be a path cut short.
PlaylistFileContent ReadPlaylistFrom(int fd);

// The whole text of a playlist file that OpenPlaylistFile opens, for the
// formats read at once; after a read failure, what was read before it.
struct PlaylistFileBytes {
  bool opened = false;
  QByteArray bytes;
  int errorCode = 0;
};
PlaylistFileBytes ReadPlaylistBytes(const QByteArray& path);

// Whether `path` can stand in a playlist file as one line.
bool FitsPlaylistLine(QByteArrayView path);

struct EncodedPlaylist {
  QByteArray text;
  int leftOut = 0;  // paths that FitsPlaylistLine rejected
};
EncodedPlaylist EncodePlaylist(const QList<QByteArray>& paths);

// A playlist file that could not be written. what() is the message for the
// user (UTF-8): "Не удалось записать файл списка \"<file>\": <reason>".
class PlaylistWriteError : public std::runtime_error {
 public:
  PlaylistWriteError(const QString& fileName, const QString& reason);
  const QString& fileName() const { return fileName_; }
  QString message() const { return QString::fromUtf8(what()); }

 private:
  QString fileName_;
};

// Writes `paths` to `file`, replacing it as a whole. Returns how many paths
// were left out (see above). Throws PlaylistWriteError; the old file is then
// unchanged.
int WritePlaylistFile(const QString& file, const QList<QByteArray>& paths);

}  // namespace zefo
