#pragma once

// The splash window TSplash: shown by the message loop at start, it waits six
// seconds (WaitSplash) and then asks for the deferred start once. Borderless,
// not kept on top, with a one-pixel black frame.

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

 private:
  // The controls, named as the window's design names them (objectName too).
  QLabel* Label1 = nullptr;
  Bevel* Bevel1 = nullptr;
  QLabel* Label2 = nullptr;
  QTimer* WaitSplash = nullptr;
  bool started_ = false;
};

}  // namespace zefo
