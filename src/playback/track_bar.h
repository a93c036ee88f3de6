// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A track bar without a display: range, position, enabled and slider shown.
// The window's QSlider mirrors it; all rules live here.
//
// SetPosition holds the value to Minimum()..Maximum() and emits
// positionChanged whenever the stored position changes, whether the user or
// the program moved it. A maximum below the minimum is ignored; a maximum
// below the position pulls the position down, emitting positionChanged.

#include <QObject>

namespace zefo {

class TrackBar : public QObject {
  Q_OBJECT

 public:
  // `maximum` below `minimum` is raised to it; `position` is held to the range.
  TrackBar(int minimum, int maximum, int position, QObject* parent = nullptr);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Position() const { return position_; }
  bool Enabled() const { return enabled_; }
  bool SliderVisible() const { return sliderVisible_; }

  void SetPosition(int position);
  void SetMaximum(int maximum);
  void SetEnabled(bool enabled);
  void SetSliderVisible(bool visible);

 signals:
  // The change event: the stored position changed.
  void positionChanged(int position);
  void maximumChanged(int maximum);
  void enabledChanged(bool enabled);
  void sliderVisibleChanged(bool visible);

 private:
  int minimum_;
  int maximum_;
  int position_;
  bool enabled_ = true;
  bool sliderVisible_ = true;
};

}  // namespace zefo
