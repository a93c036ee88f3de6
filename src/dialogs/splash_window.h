// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The splash window TSplash: shown by the message loop at start, it waits six
// seconds (WaitSplash, a precise timer) and then asks for the deferred start
// once. Borderless, not kept on top, with a one-pixel black frame. Hidden for
// good after the deferred start, it gives its native window and backing
// store back.

#include <QWidget>

class QLabel;
class QTimer;

namespace zefo {

class Bevel;

class TSplash : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 402;
  static constexpr int kClientHeight = 132;
  static constexpr int kWaitMs = 6000;

  explicit TSplash(QWidget* parent = nullptr);

  // Shows the splash and returns once it is drawn on the screen (within a
  // bound), as the start-up's first sight for the user while the other
  // windows are made.
  void ShowAtOnce();

  // Disables WaitSplash, then emits deferredStartDue().
  void WaitSplashTimer();

 signals:
  // The wait is over: load the playlist, hide the splash, show the player
  // window when it was shown at the last exit and switch the tray icon on.
  void deferredStartDue();

 protected:
  // FormShow: enables WaitSplash the first time the splash is shown.
  void showEvent(QShowEvent* event) override;
  // FormPaint: the frame along the edges.
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The controls, named as the window's design names them (objectName too).
  QLabel* Label1 = nullptr;
  Bevel* Bevel1 = nullptr;
  QLabel* Label2 = nullptr;
  QTimer* WaitSplash = nullptr;
  bool started_ = false;
  bool painted_ = false;
};

}  // namespace zefo
