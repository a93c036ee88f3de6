// SPDX-License-Identifier: GPL-3.0-or-later
// The playlists of other players, M3U (.m3u, .m3u8) and PLS (.pls), read
// into the paths a .plf file would hold.

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace zefo {

struct OtherPlaylist {
  QList<QByteArray> paths;  // in the list's order
  // Entries that name no file on this machine (an http: stream, a file: URL
  // of another host, a zero byte): left out; the line of the first and how
  // many.
  int leftOut = 0;
  qsizetype firstLeftOutLine = 0;  // counted from 1
  QByteArray firstLeftOut;
};

// Both readers take the text as bytes: a BOM at its start is dropped, lines
// end at LF, CR LF or CR, blanks around an entry go. An entry is a path, a
// relative one taken from `folder` (the list's own folder, ending in "/",
// or empty for the working folder), or a "file:" URL, whose percent-encoded
// bytes are kept; any other "scheme://" URL is left out. The bytes of a path
// are kept as they stand: the file names of this machine are UTF-8, as an
// .m3u8 file is, and an .m3u file in another code page names files in it.

// M3U: one entry a line; empty lines and lines beginning with "#" (the
// #EXTM3U header, #EXTINF titles and lengths, comments) are skipped.
OtherPlaylist ParseM3u(QByteArrayView text, const QByteArray& folder);

// PLS: the entries "FileN=" (any letter case), ordered by N; for the same N
// the last one counts. Sections, titles, lengths and the other keys are
// skipped.
OtherPlaylist ParsePls(QByteArrayView text, const QByteArray& folder);

}  // namespace zefo
