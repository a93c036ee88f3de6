// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the player window changes when the playlist is shown or hidden (the
// options check box PLOn). Pure arithmetic on the window's outer top, width
// and height, so it runs without a display.

#include <optional>

namespace zefo {

// The list's area when it comes back: 129 pixels of list and the 5-pixel gap.
inline constexpr int kPlaylistAreaShown = 134;
inline constexpr int kPlaylistGap = 5;
// The outer width the window takes when the list goes.
inline constexpr int kWidthWithoutPlaylist = 300;
// The lowest top the window is moved up to when the list comes back.
inline constexpr int kTopAtScreenEdge = 5;
// Where a hidden list is parked, out of sight.
inline constexpr int kHiddenPlaylistTop = -200;
inline constexpr int kHiddenPlaylistHeight = 100;

struct PlayerFrame {
  int top = 0;     // outer top on the screen
  int width = 0;   // outer width
  int height = 0;  // outer height
  bool operator==(const PlayerFrame&) const = default;
};

struct PlaylistToggle {
  PlayerFrame window;
  int clientHeight = 0;   // CH
  int toolPanHeight = 0;  // the height of ToolPan
  bool listVisible = false;  // PL's visibility before the change
  bool listOn = false;       // PLOn's new state
};

struct PlaylistToggleResult {
  PlayerFrame window;
  bool listVisible = false;
  int listTop = 0;
  std::optional<int> listHeight;  // set when the list is parked out of sight
  bool operator==(const PlaylistToggleResult&) const = default;
};

PlaylistToggleResult TogglePlaylistArea(const PlaylistToggle& in);

}  // namespace zefo
