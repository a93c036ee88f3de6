// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/tray_animation.h"

namespace zefo {

TrayAnimation::TrayAnimation(QObject* parent) : QObject(parent) {
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &TrayAnimation::Step);
}

void TrayAnimation::SetAnimated(bool animated) {
  // Without this return, a repeated call with true would throw a running animation back to frame
  // 0.
  if (animated == Animated()) return;
  ShowFrame(0);
  if (animated)
    timer_.start();
  else
    timer_.stop();
}

void TrayAnimation::Step() { ShowFrame((frame_ + 1) % kFrames); }

void TrayAnimation::ShowFrame(int frame) {
  // Switching off while frame 0 already shows emits no signal.
  if (frame == frame_) return;
  frame_ = frame;
  emit frameChanged(frame_);
}

}  // namespace zefo
