// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame a window manager draws around a top-level window, and the
// window's outer rectangle (frame included), which is what the stored
// geometry and the centring of dialogs speak of.

#include <QMargins>
#include <QRect>

class QWidget;

namespace zefo {

// The frame around `window`: as Qt knows it once the window manager has
// framed the window, else as the window manager says it will frame a window
// of its kind (an X11 window manager that answers
// _NET_REQUEST_FRAME_EXTENTS). The last frame learnt is kept with the window
// for when it is hidden again. Zero where nothing draws a frame.
QMargins FrameMargins(QWidget& window);

// The window's rectangle with its frame.
QRect OuterGeometry(QWidget& window);
// Places and sizes `window` so that its frame covers `outer`. Where the frame
// cannot be told before the window is shown, the window is placed again once
// the window manager has framed it.
void SetOuterGeometry(QWidget& window, const QRect& outer);

}  // namespace zefo
