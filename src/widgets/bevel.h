// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An etched line along one edge of its rectangle, as a separator between
// groups of controls.

#include <QWidget>

namespace zefo {

class Bevel : public QWidget {
 public:
  enum class Shape { TopLine, LeftLine };

  Bevel(Shape shape, QWidget* parent);
  Shape shape() const { return shape_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Shape shape_;
};

}  // namespace zefo
