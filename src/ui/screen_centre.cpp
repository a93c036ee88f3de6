/*
 * Places a window in the middle of its screen, or of the primary one when it has none; without any
 * screen it stays put.
 */
#include "ui/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zefo {

QPoint CentredTopLeft(QSize window, const QRect& area) {
  // A 402 px wide window in an area from 0 to 1920 gets x = 759.
  return {area.left() + (area.width() - window.width()) / 2,
          area.top() + (area.height() - window.height()) / 2};
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  window.move(CentredTopLeft(window.frameGeometry().size(), screen->availableGeometry()));
}

}  // namespace zefo
