// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which of the tray icon's three frames shows: frame 0 at rest, and while
// playing 0, 1, 2, 0, ... each for 200 ms.

#include <QObject>
#include <QTimer>

namespace zefo {

class TrayAnimation : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFrames = 3;
  static constexpr int kIntervalMs = 200;

  explicit TrayAnimation(QObject* parent = nullptr);

  // On: starts at frame 0 unless it already runs. Off: back to frame 0.
  void SetAnimated(bool animated);
  bool Animated() const { return timer_.isActive(); }
  int Frame() const { return frame_; }
  // The next frame, as the timer does it.
  void Step();

 signals:
  void frameChanged(int frame);

 private:
  void ShowFrame(int frame);

  QTimer timer_;
  int frame_ = 0;
};

}  // namespace zefo
