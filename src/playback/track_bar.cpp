// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/track_bar.h"

#include <algorithm>

namespace zefo {

// The range is declared before the position, so both limits are settled when the clamp reads them.
TrackBar::TrackBar(int minimum, int maximum, int position, QObject* parent)
    : QObject(parent),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      position_(std::clamp(position, minimum_, maximum_)) {}

void TrackBar::SetPosition(int position) {
  position = std::clamp(position, minimum_, maximum_);
  // Silence on an unchanged value lets a slider and this bar update each other without looping.
  if (position == position_) return;
  position_ = position;
  emit positionChanged(position_);
}

void TrackBar::SetMaximum(int maximum) {
  if (maximum < minimum_ || maximum == maximum_) return;
  maximum_ = maximum;
  emit maximumChanged(maximum_);
  // With position 80, a maximum lowered from 100 to 60 emits maximumChanged(60) first, then
  // positionChanged(60).
  if (position_ > maximum_) {
    position_ = maximum_;
    emit positionChanged(position_);
  }
}

void TrackBar::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  emit enabledChanged(enabled_);
}

void TrackBar::SetSliderVisible(bool visible) {
  if (visible == sliderVisible_) return;
  sliderVisible_ = visible;
  emit sliderVisibleChanged(sliderVisible_);
}

}  // namespace zefo
