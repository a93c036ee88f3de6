// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/playlist_visibility.h"

namespace zefo {

PlaylistToggleResult TogglePlaylistArea(const PlaylistToggle& in) {
  // The area the list takes or gives back: what it holds now, or the standard
  // area when it is hidden already.
  const int d = in.listVisible ? in.clientHeight - in.toolPanHeight : kPlaylistAreaShown;
  PlaylistToggleResult out;
  out.window = in.window;
  out.listVisible = in.listOn;
  if (in.listOn) {
    out.listTop = 0;
    out.window.top = in.window.top < d + kPlaylistGap ? kTopAtScreenEdge : in.window.top - d;
    out.window.height = in.window.height + d;
  } else {
    out.window.width = kWidthWithoutPlaylist;
    out.listTop = kHiddenPlaylistTop;
    out.listHeight = kHiddenPlaylistHeight;
    out.window.height = in.window.height - d;
    out.window.top = in.window.top + d;
  }
  return out;
}

}  // namespace zefo
