// SPDX-License-Identifier: GPL-3.0-or-later
// A file's tags for the player: which tag it has, and its fields.

#include "tags/track_tags.h"

#include "settings/conversions.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/tag_file.h"
#include "tags/vorbis_comment.h"

#include <QStringList>

#include <fcntl.h>

namespace zefo {
namespace {

// Several ID3v2 tags may follow one another before the audio (as a file
// sniffer also reckons); the first one is read.
constexpr int kMostId3v2Tags = 8;

std::optional<QString> FieldIfThere(const TagTextField& field) {
  if (field[0] == '\0') return std::nullopt;
  return TagText(field);
}

// A tag beyond ID3v1 names the track when it has an artist or a title; one
// that holds neither (an encoder's note, a picture, loudness values) would
// make a worse label than the file name.
std::optional<TrackTags> IfNamed(std::optional<TrackTags> tags) {
  if (tags && tags->artist.isEmpty() && tags->title.isEmpty()) return std::nullopt;
  return tags;
}

std::optional<TrackTags> ReadOtherTag(BufferedTagFile& file) {
  const QByteArrayView head = file.Read(0, 4);
  if (head.startsWith("OggS")) return IfNamed(ReadOggComments(file));
  if (head.startsWith("fLaC")) return IfNamed(ReadFlacComments(file, 0));

  const std::optional<TrackTags> id3v2 = IfNamed(ReadId3v2(file, 0));
  // A FLAC file that a tagger gave an ID3v2 tag keeps its own comments first.
  off_t audio = 0;
  for (int i = 0; i < kMostId3v2Tags; ++i) {
    const off_t size = Id3v2TagSize(file.Read(audio, 10).toByteArray());
    if (size == 0) break;
    audio += size;
  }
  if (audio > 0 && file.Read(audio, 4) == QByteArrayView("fLaC")) {
    if (std::optional<TrackTags> flac = IfNamed(ReadFlacComments(file, audio))) return flac;
  }
  return id3v2;
}

}  // namespace

TrackTags TagsOfId3v1(const ID3v1Tag& tag) {
  TrackTags tags;
  tags.artist = TagText(tag.Artist);
  tags.title = TagText(tag.Title);
  tags.album = FieldIfThere(tag.Album);
  tags.year = TagYear(tag.Year);
  tags.comment = FieldIfThere(tag.Comment);
  if (tag.Genre < kUnknownGenre) tags.genre = Genres[tag.Genre];
  return tags;
}

std::optional<TrackTags> ReadTrackTags(const QByteArray& path) { return ReadTrackTags(TagFile(path, O_RDONLY)); }

std::optional<TrackTags> ReadTrackTags(const TagFile& file) {
  if (!file.IsOpen()) return std::nullopt;
  const off_t size = file.RegularSize();
  ID3v1Tag tag;
  if (ReadTag(file, size, tag)) return TagsOfId3v1(tag);
  if (size <= 0) return std::nullopt;
  BufferedTagFile buffered(file, size);
  return ReadOtherTag(buffered);
}

namespace tag_text {

QString JoinValues(const QStringList& values) { return values.join(u'/'); }

std::int32_t YearOfDate(const QString& date) { return StrToIntZ(date.left(4)); }

}  // namespace tag_text

}  // namespace zefo
