// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fonts the windows were laid out with, sized in pixels so that the fixed
// layouts fit. A family missing on this system falls back to DejaVu Sans,
// which has the Cyrillic letters.

#include <QFont>
#include <QString>

namespace zefo {

QFont DesignFont(const QString& family, int pixelSize, bool bold = false);

// "MS Sans Serif" 11 px, the default font of the program's windows; a
// semi-condensed face where it falls back, since the fallback is wider.
QFont DialogFont();

// `font`, made narrower and then smaller only as far as needed for every
// line of `text` to fit in `width` pixels.
QFont FitToWidth(QFont font, const QString& text, int width);

}  // namespace zefo
