// SPDX-License-Identifier: GPL-3.0-or-later
// The files the labelling benchmarks label, made from the test fixtures, and
// playlists of many entries that are hard links to them.

#pragma once

#include <QString>
#include <QStringList>

namespace zefo::bench {

// The files of one kind:
//   design   the five formats of the design (MP3 with and without an Info
//            header, with ID3v1 and ID3v2 tags, MP2, Ogg Vorbis, WAV), in turn
//   id3v2    MP3 files whose only tag is an ID3v2 tag: 2.3 in UTF-16, 2.3 in
//            Latin-1 (Windows-1251), 2.4 in UTF-8 with padding, 2.4 with a
//            40 KB picture before the text; one of the four without an Info
//            header, so that its length takes a scan of the frames
//   flac     FLAC files, with Vorbis comments and without
//   opus     Ogg Opus files, with comments and without
// The tagged ones are made under `dir`.
QStringList KindFiles(const QString& kind, const QString& dir);

// A playlist file of `entries` names in a folder of their own under `dir`,
// hard links to the kind's files in turn (page cache warm: the same few
// files). Made once per kind and size.
QString LinkedPlaylist(const QString& kind, int entries, const QString& dir);

}  // namespace zefo::bench
