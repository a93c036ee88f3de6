// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Playlist labels with durations measured by the audio engine.

#include "playlist/entry_label.h"
#include "playlist/playlist_model.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace zefo {

// The exact duration a stream of the file open on `fd` would have, in whole
// seconds (halves to even); nothing when it does not open as audio.
std::optional<std::int64_t> ProbeDuration(int fd);

// EntryLabel with ProbeDuration: the labeller of the player's playlist. Safe
// to call from several threads at once.
PlaylistModel::Labeller EntryLabeller();

}  // namespace zefo
