// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v2 tags (versions 2.2, 2.3 and 2.4) at the start of a file: the text of
// the artist, title, album, year, comment and genre frames.

#pragma once

#include "tags/track_tags.h"

#include <QByteArrayView>

#include <optional>
#include <sys/types.h>

namespace zefo {

class BufferedTagFile;

// The size of the ID3v2 tag whose 10 header bytes are `header`, header and
// footer included; 0 when they begin no tag of a version this reader knows.
off_t Id3v2TagSize(QByteArrayView header);

// The tag at `offset` of `file`. Frames declared as Latin-1 are read as
// Windows-1251; UTF-16 (with or without a byte order mark) and UTF-8 frames
// as Unicode. Unsynchronisation and extended headers are undone; compressed
// and encrypted frames are left out. Nothing when there is no tag there.
std::optional<TrackTags> ReadId3v2(BufferedTagFile& file, off_t offset);

}  // namespace zefo
