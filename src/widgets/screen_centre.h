// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace zefo {

// The top-left corner that puts `window` in the middle of `area`.
QPoint CentredTopLeft(QSize window, const QRect& area);

// Moves `window`, with the frame its window manager draws, to the middle of
// the usable area of its screen (the primary screen for a window not shown
// yet).
void CentreOnScreen(QWidget& window);

}  // namespace zefo
