// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/screen_centre.h"

#include "x11/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zefo {

QPoint CentredTopLeft(QSize window, const QRect& area) {
  return {area.left() + (area.width() - window.width()) / 2,
          area.top() + (area.height() - window.height()) / 2};
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // By the outer frame: the window manager's frame is part of what is seen.
  QRect outer = OuterGeometry(window);
  outer.moveTopLeft(CentredTopLeft(outer.size(), screen->availableGeometry()));
  SetOuterGeometry(window, outer);
}

}  // namespace zefo
