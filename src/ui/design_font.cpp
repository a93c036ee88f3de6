/*
 * Builds fonts by family and pixel size, with DejaVu Sans as fallback, and narrows a font until a
 * text's widest line fits a given width.
 */
#include "design_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace zefo {

namespace {

int WidestLine(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

QFont DesignFont(const QString& family, int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({family, QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont DialogFont() {
  const QString family = QStringLiteral("MS Sans Serif");
  QFont font = DesignFont(family, 11);
  // QFontInfo tells which family is really used, so only a substitute is condensed.
  if (QFontInfo(font).family() != family) font.setStretch(QFont::SemiCondensed);
  return font;
}

QFont FitToWidth(QFont font, const QString& text, int width) {
  for (int stretch : {QFont::SemiCondensed, QFont::Condensed}) {
    // Measured before each change, so a fitting font returns untouched; Condensed is first
    // measured by the loop below.
    if (WidestLine(font, text) <= width) return font;
    font.setStretch(stretch);
  }
  constexpr int kSmallestPixels = 6;
  // At 6 pixels the text may still be too wide.
  while (WidestLine(font, text) > width && font.pixelSize() > kSmallestPixels)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace zefo
