// SPDX-License-Identifier: GPL-3.0-or-later
// What the player shows of a file's tag: its ID3v1 tag where it has one,
// else its ID3v2 tag or its Vorbis comments.

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace zefo {

class TagFile;

struct ID3v1Tag;

struct TrackTags {
  QString artist;
  QString title;
  // There even when blank: an ID3v1 album of spaces counts as an album.
  std::optional<QString> album;
  std::int32_t year = 0;  // none unless above 0
  std::optional<QString> comment;
  std::optional<QString> genre;  // the genre's name; none for an unidentified genre

  bool operator==(const TrackTags&) const = default;
};

// The fields as TagText and TagYear give them; the album and the comment are
// there when their first byte is not zero, the genre below 126.
TrackTags TagsOfId3v1(const ID3v1Tag& tag);

// The file's ID3v1 tag, read as ReadTag reads it, where it has one. Without
// one: the ID3v2 tag at the start of the file, or the Vorbis comments of an
// Ogg (Vorbis, Opus) or FLAC file, whichever its content holds, when it
// names an artist or a title. Nothing for a file without either or one that
// cannot be opened. Throws IoError when the ID3v1 tag cannot be read after
// the file was opened; a damaged other tag gives what could be read of it.
std::optional<TrackTags> ReadTrackTags(const QByteArray& path);
// The same for a file already open.
std::optional<TrackTags> ReadTrackTags(const TagFile& file);

// Texts as the tag readers join and interpret them.
namespace tag_text {

// Several values of one field ("A", "B") as one text: "A/B", as one ID3v2.3
// field holds several artists.
QString JoinValues(const QStringList& values);
// The year at the start of a date ("2004", "2004-05-06"): the first four
// characters as a decimal number, 0 when they are none.
std::int32_t YearOfDate(const QString& date);

}  // namespace tag_text

}  // namespace zefo
