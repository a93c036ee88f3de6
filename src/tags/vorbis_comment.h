// SPDX-License-Identifier: GPL-3.0-or-later
// Vorbis comments, the tag of Ogg Vorbis, Ogg Opus and FLAC files: the
// artist, title, album, date, comment and genre fields.

#pragma once

#include "tags/track_tags.h"

#include <optional>
#include <sys/types.h>

namespace zefo {

class BufferedTagFile;

// The comments of the first logical stream of an Ogg file, when it is
// Vorbis or Opus. Nothing when the file holds no such stream.
std::optional<TrackTags> ReadOggComments(BufferedTagFile& file);
// The comments of the FLAC stream whose "fLaC" marker is at `offset`.
// Nothing when there is no FLAC stream there or it has no comment block.
std::optional<TrackTags> ReadFlacComments(BufferedTagFile& file, off_t offset);

}  // namespace zefo
