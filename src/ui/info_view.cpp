#include "ui/info_view.h"

#include "taginfo/info_line.h"
#include "ui/design_font.h"

#include <QMouseEvent>
#include <QPainter>

namespace zefo {

InfoView::InfoView(InfoLine& line, std::function<int()> elapsed, QWidget* parent)
    : QWidget(parent), line_(line), elapsed_(std::move(elapsed)) {
  setObjectName(QStringLiteral("InfoView"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedHeight(kHeight);
  // The time has to fit its frame (x 5 to 41): where "System" is missing a
  // condensed face keeps "00:00" inside it.
  QFont font = DesignFont(QStringLiteral("System"), 13, true);
  font.setFamilies({QStringLiteral("System"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  setFont(font);
  connect(&line_, &InfoLine::repaintRequested, this, qOverload<>(&QWidget::update));
  connect(&line_, &InfoLine::clearRequested, this, [this] {
    fillFirst_ = true;
    update();
  });
  // Hiding the whole window does not count: the text rotates on meanwhile.
  line_.SetVisibilityProbe([this] { return isVisibleTo(window()); });
}

QColor InfoView::Background() const { return palette().color(QPalette::Button); }

void InfoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  if (fillFirst_) {
    painter.fillRect(rect(), Background());
    fillFirst_ = false;
  }
  painter_.Paint(painter, size(), line_, elapsed_ ? elapsed_() : 0, Background());
}

void InfoView::resizeEvent(QResizeEvent* event) {
  fillFirst_ = true;
  QWidget::resizeEvent(event);
}

void InfoView::showEvent(QShowEvent* event) {
  fillFirst_ = true;
  QWidget::showEvent(event);
}

void InfoView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace zefo
