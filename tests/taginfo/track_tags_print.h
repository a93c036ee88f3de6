// SPDX-License-Identifier: GPL-3.0-or-later
// TrackTags as a failed test shows them.

#pragma once

#include "tags/track_tags.h"

#include <ostream>

namespace zefo {

// googletest finds this function through the namespace of TrackTags, so it has to stay in zefo.
inline void PrintTo(const TrackTags& tags, std::ostream* out) {
  // An absent value prints as a bare none, which tells it from a present but empty one, printed as
  // two quotes.
  const auto optional = [](const std::optional<QString>& text) {
    return text ? "\"" + text->toStdString() + "\"" : std::string("none");
  };
  *out << "{artist \"" << tags.artist.toStdString() << "\", title \"" << tags.title.toStdString() << "\", album "
       << optional(tags.album) << ", year " << tags.year << ", comment " << optional(tags.comment) << ", genre "
       << optional(tags.genre) << "}";
}

}  // namespace zefo
