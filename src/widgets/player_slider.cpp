// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/player_slider.h"

#include <QPaintEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

namespace zefo {

// Paints the slider and keeps repaints small by sharing the handle's last rectangle: paintEvent
// records it, and sliderChange unites it with the new one to decide what to update. Hiding the
// handle only leaves it out of the drawing; its rectangle is still recorded.
PlayerSlider::PlayerSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  setTickPosition(QSlider::NoTicks);
  // Qt no longer erases the background for this widget, so paintEvent must fill the exposed
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlayerSlider::SetHandleVisible(bool visible) {
  if (visible == handleVisible_) return;
  handleVisible_ = visible;
  update();
}

QRect PlayerSlider::HandleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void PlayerSlider::paintEvent(QPaintEvent* event) {
  QStylePainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = handleVisible_ ? QStyle::SC_SliderGroove | QStyle::SC_SliderHandle : QStyle::SC_SliderGroove;
  painter.drawComplexControl(QStyle::CC_Slider, option);
  handleRect_ = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void PlayerSlider::sliderChange(SliderChange change) {
  if (change != SliderValueChange || handleRect_.isNull()) {
    QSlider::sliderChange(change);
    return;
  }
  // The handle and the groove's stretch it passed over; the groove may be
  // filled up to the handle.
  const QRect now = HandleRect();
  update(handleRect_.united(now));
  // Two changes before a paint still cover everything: Qt merges the updates, old to first and
  // first to second.
  handleRect_ = now;
}

void PlayerSlider::focusInEvent(QFocusEvent* event) {
  QSlider::focusInEvent(event);
  emit focusEntered();
}

}  // namespace zefo
