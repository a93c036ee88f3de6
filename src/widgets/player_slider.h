// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player's sliders: a QSlider that can hide its handle (Poz while nothing
// plays) and reports gaining the focus (PozEnter). It paints its own
// background, so its repaints leave the panel behind it alone, and a new
// position repaints only the stretch between the old handle and the new one.

#include <QSlider>

namespace zefo {

class PlayerSlider : public QSlider {
  Q_OBJECT

 public:
  explicit PlayerSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

  void SetHandleVisible(bool visible);
  bool HandleVisible() const { return handleVisible_; }

 signals:
  void focusEntered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void sliderChange(SliderChange change) override;

 private:
  QRect HandleRect() const;

  bool handleVisible_ = true;
  QRect handleRect_;  // where the handle was last drawn
};

}  // namespace zefo
