/*
 * Builds the start-up splash and times the deferred start. The constructor lays out the labels,
 * the groove and a stopped timer, then centres the window. Showing the splash starts the timer;
 * its timeout stops it and emits deferredStartDue. The started_ flag, shared by the show and
 * timeout handlers, keeps the signal to one emission per object.
 */
#include "ui/splash_window.h"

#include "ui/bevel.h"
#include "ui/credits.h"
#include "ui/design_font.h"
#include "ui/named.h"
#include "ui/player_x11.h"
#include "ui/screen_centre.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace zefo {

TSplash::TSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Всплывающая заставка ZEFO7099XXX lite"));
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  QPalette face = palette();
  // The automatic fill uses the Window role, so that role is given the button colour.
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setAutoFillBackground(true);

  Label1 = Named(new QLabel(QStringLiteral("Музыкальный проигрыватель\n                 \"Zefo\""), this), "Label1");
  Label1->setGeometry(15, 10, 368, 58);
  // The fit reads the label's own text and width, so the geometry has to be set first.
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
  connect(WaitSplash, &QTimer::timeout, this, &TSplash::WaitSplashTimer);

  CentreOnScreen(*this);
  // Like every window of the program, the splash has no task-bar button.
  SetSkipTaskbar(this, true);
}

void TSplash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The deferred start runs once per run, however often the splash is shown.
  if (!started_ && !WaitSplash->isActive()) WaitSplash->start();
}

void TSplash::WaitSplashTimer() {
  WaitSplash->stop();
  if (started_) return;
  // Set before the signal goes out, so a slot that shows the splash again does not restart the
  // wait.
  started_ = true;
  emit deferredStartDue();
}

void TSplash::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  // The pen draws one pixel beyond the given width and height; without the -1 the right and bottom
  // edges would fall outside.
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

}  // namespace zefo
