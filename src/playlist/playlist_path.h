// SPDX-License-Identifier: GPL-3.0-or-later
// Which paths name playlist files, and in which format: the one rule for the
// command line, the hand-off, drops and the media controls.

#pragma once

#include <QByteArrayView>

namespace zefo {

// By the file name's ending, in any letter case: Zefo's own ".plf", and the
// lists of other players, ".m3u" (text as it stands), ".m3u8" (UTF-8) and
// ".pls". A folder named so somewhere up the path does not count.
enum class PlaylistFormat { None, Plf, M3u, M3u8, Pls };
PlaylistFormat PlaylistFormatOf(QByteArrayView path);

// True for every format but None.
bool IsPlaylistPath(QByteArrayView path);

}  // namespace zefo
