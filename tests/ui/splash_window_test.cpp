// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/splash_window.h"

#include "paint_counter.h"
#include "test_env.h"
#include "widgets/bevel.h"
#include "widgets/screen_centre.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace zefo {
namespace {

// Checks the splash window on its own: its geometry and flags, its labels, its painted frame, and
// the timer that leads to the deferred start. Each test builds a fresh TSplash and reaches its
// children by object name, so renaming a child breaks the tests. Construction leaves the window
// hidden and the timer idle; showing it starts the wait, and the timeout emits deferredStartDue a
// single time.
TEST(Splash, BorderlessCentredAndNotOnTop) {
  TSplash splash;
  EXPECT_EQ(splash.size(), QSize(402, 132));
  // Equal minimum and maximum sizes mean that the window cannot be resized.
  EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
  const Qt::WindowFlags flags = splash.windowFlags();
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(splash.isWindow());
  EXPECT_FALSE(splash.isVisible()) << "the message loop shows it";
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(splash.pos(), CentredTopLeft(splash.size(), screen));
  EXPECT_EQ(splash.windowTitle(), QStringLiteral("Всплывающая заставка ZEFO7099XXX lite"));
}

TEST(Splash, LabelsAndBevelAtTheirPlaces) {
  TSplash splash;
  EXPECT_EQ(test::Child<QLabel>(splash, "Label1")->geometry(), QRect(15, 10, 368, 58));
  EXPECT_EQ(test::Child<QLabel>(splash, "Label1")->text(), QStringLiteral("Музыкальный проигрыватель\n                 \"Zefo\""));
  EXPECT_EQ(test::Child<Bevel>(splash, "Bevel1")->geometry(), QRect(15, 75, 371, 11));
  EXPECT_EQ(test::Child<Bevel>(splash, "Bevel1")->shape(), Bevel::Shape::TopLine);
  EXPECT_EQ(test::Child<QLabel>(splash, "Label2")->geometry(), QRect(20, 85, 362, 36));
  EXPECT_EQ(test::Child<QLabel>(splash, "Label2")->text().split(QLatin1Char('\n')).size(), 2);
  // Whatever font stands in for Verdana, the texts stay inside their labels.
  for (const QLabel* label : {test::Child<QLabel>(splash, "Label1"), test::Child<QLabel>(splash, "Label2")}) {
    const QFontMetrics metrics(label->font());
    for (const QString& line : label->text().split(QLatin1Char('\n')))
      EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
    // Both labels hold two lines, and two pixels of overshoot are allowed: Label1 is 58 high, so
    // its line spacing may be at most 30, and Label2 with 36 allows 19.
    EXPECT_LE(metrics.lineSpacing() * 2, label->height() + 2);
  }
}

TEST(Splash, FrameIsOneBlackPixelOnAButtonFace) {
  TSplash splash;
  const QImage image = splash.grab().toImage();
  ASSERT_EQ(image.size(), QSize(402, 132));
  const QColor black(Qt::black);
  // The image is 402 x 132, so the last column is 401 and the last row 131; the corners and a
  // point along each edge are sampled.
  for (const QPoint p : {QPoint(0, 0), QPoint(401, 0), QPoint(0, 131), QPoint(401, 131), QPoint(200, 0),
                         QPoint(200, 131), QPoint(0, 66), QPoint(401, 66)})
    EXPECT_EQ(image.pixelColor(p), black) << p.x() << "," << p.y();
  const QColor face = splash.palette().color(QPalette::Button);
  // The first two points lie diagonally just inside the corners, which shows the frame is no
  // thicker than one pixel. The other two lie in the side margins, clear of the labels and the
  // bevel.
  for (const QPoint p : {QPoint(1, 1), QPoint(400, 130), QPoint(5, 66), QPoint(396, 66)})
    EXPECT_EQ(image.pixelColor(p), face) << p.x() << "," << p.y();
}

TEST(Splash, TimerWaitsSixSecondsFromTheShowing) {
  TSplash splash;
  EXPECT_EQ(test::Child<QTimer>(splash, "WaitSplash")->interval(), 6000);
  // Not up to 5 % early, as a coarse timer may be.
  EXPECT_EQ(test::Child<QTimer>(splash, "WaitSplash")->timerType(), Qt::PreciseTimer);
  // The timer must be idle until the window is shown, or time spent between construction and
  // showing would shorten the visible wait.
  EXPECT_FALSE(test::Child<QTimer>(splash, "WaitSplash")->isActive());
  splash.show();
  EXPECT_TRUE(test::Child<QTimer>(splash, "WaitSplash")->isActive());
}

// The start-up shows the splash before it makes the other windows: when
// ShowAtOnce returns, the splash is on the screen and drawn.
TEST(Splash, ShownAtOnceItIsDrawnBeforeTheStartGoesOn) {
  TSplash splash;
  test::PaintCounter paints;
  // The filter has to be in place before ShowAtOnce, because the paint it counts happens during
  // that call; the test runs no event loop of its own afterwards.
  splash.installEventFilter(&paints);
  splash.ShowAtOnce();
  EXPECT_TRUE(splash.isVisible());
  ASSERT_NE(splash.windowHandle(), nullptr);
  EXPECT_TRUE(splash.windowHandle()->isExposed());
  EXPECT_GE(paints.paints, 1);
  EXPECT_TRUE(test::Child<QTimer>(splash, "WaitSplash")->isActive());
}

TEST(Splash, DeferredStartIsAskedForOnce) {
  TSplash splash;
  QSignalSpy due(&splash, &TSplash::deferredStartDue);
  // Shortens the wait from 6000 ms to 10 ms, set before show() starts the timer.
  test::Child<QTimer>(splash, "WaitSplash")->setInterval(10);
  splash.show();
  ASSERT_TRUE(due.wait(10000));
  EXPECT_EQ(due.count(), 1);
  EXPECT_FALSE(test::Child<QTimer>(splash, "WaitSplash")->isActive());

  // Hidden after the deferred start, it gives its window back; showing it
  // again does not start a second wait.
  splash.hide();
  // The native window goes away some time after hide() returns, so this polls for it instead of
  // checking at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return splash.windowHandle() == nullptr; }));
  splash.show();
  EXPECT_TRUE(splash.isVisible());
  EXPECT_FALSE(test::Child<QTimer>(splash, "WaitSplash")->isActive());
  // Calling the timeout handler directly stands in for a second expiry: the count must stay at 1
  // even then, not just because the timer is idle.
  splash.WaitSplashTimer();
  EXPECT_EQ(due.count(), 1);
}

}  // namespace
}  // namespace zefo
