// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/bevel.h"

#include <QPainter>

namespace zefo {

Bevel::Bevel(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape) {}

void Bevel::paintEvent(QPaintEvent*) {
  // A dark line with a light one beside it reads as a groove.
  QPainter painter(this);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  if (shape_ == Shape::TopLine) {
    painter.fillRect(0, 0, width(), 1, dark);
    painter.fillRect(0, 1, width(), 1, light);
  } else {
    painter.fillRect(0, 0, 1, height(), dark);
    painter.fillRect(1, 0, 1, height(), light);
  }
}

}  // namespace zefo
