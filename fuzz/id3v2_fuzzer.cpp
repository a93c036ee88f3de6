// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v2 tags, as the playlist's labels read them, on any frames: the first
// two bytes choose the version (2.2, 2.3 or 2.4) and the header's flags
// (unsynchronisation, extended header, footer), the rest is the tag's body.
// Nothing harms the reader, a tag it takes names an artist or a title and
// holds no empty field, reading gives the same each time, and an ID3v1 tag
// added at the end takes over.

#include "fuzz_check.h"
#include "memory_file.h"
#include "tags/id3v1.h"
#include "tags/track_tags.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  const auto length = static_cast<std::uint32_t>(body.size());
  QByteArray file("ID3");
  file += static_cast<char>(2 + data[0] % 3);
  file += '\0';
  file += static_cast<char>(data[1]);
  for (int shift = 21; shift >= 0; shift -= 7) file += static_cast<char>((length >> shift) & 0x7F);
  file += body;
  // No ID3v1 tag by chance: the audio after the tag is silence.
  file += QByteArray(128, '\0');

  const zefo::fuzz::MemoryFile tagged(file);
  const std::optional<zefo::TrackTags> tags = zefo::ReadTrackTags(tagged.Path());
  ZEFO_FUZZ_CHECK(zefo::ReadTrackTags(tagged.Path()) == tags);
  if (tags) {
    ZEFO_FUZZ_CHECK(!tags->artist.isEmpty() || !tags->title.isEmpty());
    for (const auto* field : {&tags->album, &tags->comment, &tags->genre})
      ZEFO_FUZZ_CHECK(!*field || !(*field)->isEmpty());
  }

  zefo::ID3v1Tag v1;
  zefo::BlankTag(v1);
  std::memcpy(v1.Title, body.constData(), std::min<std::size_t>(static_cast<std::size_t>(body.size()), sizeof v1.Title));
  tagged.Append(&v1, sizeof v1);
  const std::optional<zefo::TrackTags> withV1 = zefo::ReadTrackTags(tagged.Path());
  ZEFO_FUZZ_CHECK(withV1 && *withV1 == zefo::TagsOfId3v1(v1));
  return 0;
}
