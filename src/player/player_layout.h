// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the player window's client area puts the list, the volume bar and the
// tool panel (FormResize). Pure arithmetic, so it can be checked without a display.

#include <QRect>
#include <QSize>

namespace zefo {

struct PlayerLayout {
  QRect pl;       // the playlist PL
  QRect volu;     // the volume bar Volu
  QRect toolPan;  // the panel ToolPan holding Toolz, Poz and InfoView
};

// The controls at the window's design size.
PlayerLayout DesignLayout();

// The layout for a client area of `client` with the list shown or hidden.
// Only the sizes and positions FormResize changes are taken from the rules;
// everything else stays as it is in `current`.
PlayerLayout FormResize(const PlayerLayout& current, QSize client, bool plVisible);

}  // namespace zefo
