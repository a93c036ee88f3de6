// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the paint events a widget gets, once installed as its event filter.

#include <QEvent>
#include <QObject>

namespace zefo::test {

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace zefo::test
