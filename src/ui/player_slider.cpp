/*
 * Paints the slider itself so that the handle can be left out: SetHandleVisible notes the choice
 * and asks for a repaint, and paintEvent names the parts for the style to draw. The focus signal
 * follows QSlider's own handling.
 */
#include "ui/player_slider.h"

#include <QStyleOptionSlider>
#include <QStylePainter>

namespace zefo {

PlayerSlider::PlayerSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  setTickPosition(QSlider::NoTicks);
}

void PlayerSlider::SetHandleVisible(bool visible) {
  if (visible == handleVisible_) return;
  handleVisible_ = visible;
  update();
}

void PlayerSlider::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = handleVisible_ ? QStyle::SC_SliderGroove | QStyle::SC_SliderHandle : QStyle::SC_SliderGroove;
  painter.drawComplexControl(QStyle::CC_Slider, option);
}

void PlayerSlider::focusInEvent(QFocusEvent* event) {
  QSlider::focusInEvent(event);
  emit focusEntered();
}

}  // namespace zefo
