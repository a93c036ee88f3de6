// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Bringing restored window settings back to something the user can reach.

#include <QList>
#include <QRect>
#include <QSize>

namespace zefo {

// Smaller than this the window counts as unusable (a missing W or H gives 0).
inline constexpr QSize kMinUsableWindowSize(100, 60);

// `stored` is the window's frame position and size as the settings give them;
// `screens` the available areas of the screens, the primary one first.
// A size below kMinUsableWindowSize becomes `fallbackSize`. A window whose title
// strip does not lie on any screen is moved, unchanged in size, into the screen
// it overlaps most (else the primary one). Anything else is returned as it is.
QRect RepairWindowGeometry(QRect stored, const QList<QRect>& screens, QSize fallbackSize);

}  // namespace zefo
