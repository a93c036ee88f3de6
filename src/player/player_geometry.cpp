// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_geometry.h"

#include <algorithm>

namespace zefo {

namespace {

// The part of the window the user grabs to move it; it must be on a screen.
constexpr int kTitleStripHeight = 30;
// Upper limits on what must be visible: a window narrower than 100 needs its whole width on the
// screen, not an impossible 100.
constexpr int kMinVisibleWidth = 100;
constexpr int kMinVisibleHeight = 20;

// Both measures must hold on this one screen. With a screen starting at 0, an 800 wide window at
// left -700 shows 100 pixels and passes the width test; at -750 it shows 50 and fails.
bool TitleStripOn(const QRect& window, const QRect& screen) {
  const QRect strip(window.left(), window.top(), window.width(), std::min(window.height(), kTitleStripHeight));
  const QRect seen = strip.intersected(screen);
  return seen.width() >= std::min(window.width(), kMinVisibleWidth) &&
         seen.height() >= std::min(strip.height(), kMinVisibleHeight);
}

int Overlap(const QRect& a, const QRect& b) {
  const QRect c = a.intersected(b);
  return c.isEmpty() ? 0 : c.width() * c.height();
}

// Moves the start as little as possible: 1800 with length 400 in an area of 0 to 1920 becomes
// 1520. The early return for a length that does not fit also keeps std::clamp's upper bound from
// falling below its lower one, which would be undefined.
int ClampStart(int start, int length, int areaStart, int areaLength) {
  if (length >= areaLength) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QRect RepairWindowGeometry(QRect stored, const QList<QRect>& screens, QSize fallbackSize) {
  QRect window = stored;
  // One side too small replaces both, so 500 by 0 takes the whole fallback size. The top left
  // corner stays.
  if (window.width() < kMinUsableWindowSize.width() || window.height() < kMinUsableWindowSize.height())
    window.setSize(fallbackSize);
  // With no screens a position cannot be judged, and front() below needs at least one.
  if (screens.isEmpty()) return window;
  for (const QRect& screen : screens)
    if (TitleStripOn(window, screen)) return window;

  // The strict comparison keeps the earlier screen on a tie, so a window overlapping nothing goes
  // to the first.
  const QRect* target = &screens.front();
  for (const QRect& screen : screens)
    if (Overlap(window, screen) > Overlap(window, *target)) target = &screen;
  window.moveTo(ClampStart(window.left(), window.width(), target->left(), target->width()),
                ClampStart(window.top(), window.height(), target->top(), target->height()));
  return window;
}

}  // namespace zefo
