// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/splash_window.h"

#include "app/quit_on_signals.h"
#include "widgets/bevel.h"
#include "dialogs/credits.h"
#include "widgets/design_font.h"
#include "widgets/named.h"
#include "x11/player_x11.h"
#include "widgets/screen_centre.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <csignal>
#include <malloc.h>

namespace zefo {

TSplash::TSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Всплывающая заставка ZEFO7099XXX lite"));
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  Label1 = Named(new QLabel(QStringLiteral("Музыкальный проигрыватель\n                 \"Zefo\""), this), "Label1");
  Label1->setGeometry(15, 10, 368, 58);
  Label1->setFont(FitToWidth(DesignFont(QStringLiteral("Verdana"), 24), Label1->text(), Label1->width()));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Bevel1 = Named(new Bevel(Bevel::Shape::TopLine, this), "Bevel1");
  Bevel1->setGeometry(15, 75, 371, 11);

  Label2 = Named(new QLabel(credits::LibrariesLine() + QLatin1Char('\n') + credits::ProgramLine(), this), "Label2");
  Label2->setGeometry(20, 85, 362, 36);
  Label2->setFont(FitToWidth(DesignFont(QStringLiteral("Verdana"), 15), Label2->text(), Label2->width()));
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  WaitSplash = Named(new QTimer(this), "WaitSplash");
  WaitSplash->setInterval(kWaitMs);
  // A coarse timer may end the six seconds up to 5 % early.
  WaitSplash->setTimerType(Qt::PreciseTimer);
  connect(WaitSplash, &QTimer::timeout, this, &TSplash::WaitSplashTimer);

  CentreOnScreen(*this);
  // Like every window of the program, the splash has no task-bar button.
  SetSkipTaskbar(this, true);
}

void TSplash::ShowAtOnce() {
  show();
  // As QSplashScreen does: the events until the splash is exposed and
  // painted, no input meanwhile.
  constexpr int kBoundMs = 500;
  QTimer bound;
  bound.setSingleShot(true);
  bound.start(kBoundMs);
  while (!painted_ && bound.isActive() && isVisible())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  // A SIGTERM or SIGINT handled meanwhile asked a loop to end before the
  // main loop began, which forgets that: it comes again for the main loop.
  if (QuitOnSignals::Caught()) ::raise(SIGTERM);
}

void TSplash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The deferred start runs once per run, however often the splash is shown.
  if (!started_ && !WaitSplash->isActive()) WaitSplash->start();
}

void TSplash::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // After the deferred start nothing shows the splash again: its window and
  // the pixels kept for it go (a later show would make them anew). The start
  // is over then, and the memory its steps used and freed goes back as well.
  if (started_) QTimer::singleShot(0, this, [this] {
      if (!isVisible()) destroy();
      ::malloc_trim(0);
    });
}

void TSplash::WaitSplashTimer() {
  WaitSplash->stop();
  if (started_) return;
  started_ = true;
  emit deferredStartDue();
}

void TSplash::paintEvent(QPaintEvent*) {
  painted_ = true;
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

}  // namespace zefo
