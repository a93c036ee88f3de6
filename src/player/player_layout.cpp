// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_layout.h"

namespace zefo {

namespace {
// Computes where the list, volume bar and tool panel go, from the current layout and a client
// size. With the list shown, it takes the height the panel leaves; with it hidden, the other two
// move to the top.
constexpr int kGap = 5;  // between the list and the panel, and before the panel
}

PlayerLayout DesignLayout() {
  return {QRect(0, 0, 290, 126), QRect(0, 130, 16, 71), QRect(20, 130, 271, 71)};
}

// From the design layout, a 291 by 201 client gives a list height of 201 - 71 - 5 = 125, panel and
// volume bar tops of 130 and a panel width of 291 - 16 - 5 = 270. With the list hidden, its
// rectangle keeps its old values.
PlayerLayout FormResize(const PlayerLayout& current, QSize client, bool plVisible) {
  PlayerLayout next = current;
  const int ch = client.height();
  const int cw = client.width();
  if (plVisible) {
    next.pl.setWidth(cw);
    next.pl.setHeight(ch - current.toolPan.height() - kGap);
    next.toolPan.moveTop(next.pl.height() + kGap);
    next.volu.moveTop(ch - current.volu.height());
  } else {
    next.toolPan.moveTop(0);
    next.volu.moveTop(0);
  }
  next.toolPan.setWidth(cw - current.volu.width() - kGap);
  return next;
}

}  // namespace zefo
