// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/design_font.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zefo {

namespace {

int WidestLine(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

constexpr int kSmallestPixels = 6;

struct FitStep {
  int stretch;
  int pixels;  // <= 0: the font's size is left as it is
};

// Widths shrink about in proportion to the stretch and the pixel size. A real
// condensed face and hinting differ from that a little, so the estimate is
// kept low: a step it rules out cannot fit.
bool CannotFit(int measured, FitStep from, FitStep to, int width) {
  constexpr double kSlack = 0.95;
  double estimate = measured * kSlack * to.stretch / from.stretch;
  if (from.pixels > 0 && to.pixels > 0) estimate = estimate * to.pixels / from.pixels;
  return estimate > width;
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
  if (QFontInfo(font).family() != family) font.setStretch(QFont::SemiCondensed);
  return font;
}

// Every measurement makes a font engine of its own, so the steps (semi-condensed,
// condensed, then 1 px smaller each) that the last measurement rules out are
// skipped rather than measured.
QFont FitToWidth(QFont font, const QString& text, int width) {
  int measured = WidestLine(font, text);
  if (measured <= width) return font;
  const int pixels = font.pixelSize();
  std::vector<FitStep> steps{{QFont::SemiCondensed, pixels}, {QFont::Condensed, pixels}};
  for (int size = pixels - 1; size >= kSmallestPixels; --size) steps.push_back({QFont::Condensed, size});
  FitStep last{font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched), pixels};
  for (size_t i = 0;; ++i) {
    while (i + 1 < steps.size() && CannotFit(measured, last, steps[i], width)) ++i;
    font.setStretch(steps[i].stretch);
    if (steps[i].pixels > 0) font.setPixelSize(steps[i].pixels);
    measured = WidestLine(font, text);
    if (measured <= width || i + 1 == steps.size()) return font;
    last = steps[i];
  }
}

}  // namespace zefo
