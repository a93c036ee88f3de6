// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers are told of a slider's value: the number in the user's
// own units (a volume bar whose top is full volume reads 100 there, where Qt
// would read its position 0) and the words for it, given as the slider's
// description, which changes with the value.

#pragma once

#include <QString>

#include <functional>

class QSlider;

namespace zefo {

struct SliderValue {
  int value = 0;  // in the user's units
  int minimum = 0;
  int maximum = 0;
  bool enabled = true;
};

struct SliderReading {
  // The user's value runs against the position: the slider's minimum
  // position reads as its maximum.
  bool reversed = false;
  // The words for the value ("80 %"); nothing when they would only repeat
  // the number.
  std::function<QString(const SliderValue&)> words;
};

// From now on screen readers read `slider` through `reading`; a description
// the slider has follows the words.
void SetSliderReading(QSlider& slider, SliderReading reading);

}  // namespace zefo
