// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/info_view.h"

#include "widgets/design_font.h"
#include "x11/info_view_x11.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace zefo {

InfoView::InfoView(InfoLine& line, std::function<int()> elapsed, QWidget* parent)
    : QWidget(parent), line_(line), elapsed_(std::move(elapsed)), x11_(InfoViewX11::Create(*this)) {
  setObjectName(QStringLiteral("InfoView"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedHeight(kHeight);
  // The time has to fit its frame (x 5 to 41): where "System" is missing a
  // condensed face keeps "00:00" inside it. Full hinting puts every character
  // on a whole pixel, so the kept picture of the text shows each rotation as
  // drawing it afresh would.
  QFont font = DesignFont(QStringLiteral("System"), 13, true);
  font.setFamilies({QStringLiteral("System"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  font.setHintingPreference(QFont::PreferFullHinting);
  setFont(font);
  if (x11_) {
    // The strip's own window; the widgets beside it keep sharing the
    // player window's.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    setAttribute(Qt::WA_NativeWindow);
  }
  connect(&line_, &InfoLine::repaintRequested, this, &InfoView::Refresh);
  connect(&line_, &InfoLine::clearRequested, this, [this] {
    fillFirst_ = true;
    update();
  });
  // Hiding the whole window does not count: the text rotates on meanwhile.
  line_.SetVisibilityProbe([this] { return isVisibleTo(window()); });
}

InfoView::~InfoView() = default;

QColor InfoView::Background() const { return palette().color(QPalette::Button); }

const InfoViewPainter::Look& InfoView::Look() {
  if (!look_) look_ = InfoViewPainter::Look{font(), palette().color(QPalette::ButtonText), Background(), devicePixelRatioF()};
  return *look_;
}

void InfoView::Refresh() {
  if (x11_ && !fillFirst_) {
    const std::optional<InfoViewPainter::Pictures> pictures =
        painter_.Prepare(Look(), size(), line_, elapsed_ ? elapsed_() : 0);
    if (pictures && x11_->Show(*pictures)) return;
  }
  update();
}

void InfoView::paintEvent(QPaintEvent*) {
  look_.reset();
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::ButtonText));
  if (fillFirst_) {
    painter.fillRect(rect(), Background());
    fillFirst_ = false;
  }
  painter_.Paint(painter, Look(), size(), line_, elapsed_ ? elapsed_() : 0);
  if (x11_) x11_->Painted();
}

void InfoView::resizeEvent(QResizeEvent* event) {
  fillFirst_ = true;
  QWidget::resizeEvent(event);
}

void InfoView::showEvent(QShowEvent* event) {
  fillFirst_ = true;
  QWidget::showEvent(event);
  // What the window shows again after being covered is painted afresh: the
  // backing store does not hold what the steps drew past it.
  if (x11_ && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

bool InfoView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) update();
  return QWidget::eventFilter(watched, event);
}

void InfoView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::StyleChange)
    look_.reset();
  QWidget::changeEvent(event);
}

void InfoView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QWidget::mouseDoubleClickEvent(event);
}

}  // namespace zefo
