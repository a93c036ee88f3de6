#include "entry_label.h"
#include "info_line.h"

#include <QPainter>

#include <algorithm>

namespace zefo {
namespace {

constexpr int kTextX = 50;
constexpr int kTimeX = 5;
// The frame around the elapsed time: left 3, top 1, right 43, bottom 15, the
// right and bottom edges outside it.
constexpr QRect kTimeFrame(QPoint(3, 1), QPoint(42, 14));

void DrawOpaqueText(QPainter& painter, int x, const QSize& box, const QString& text) {
  painter.drawText(QRect(x, 0, std::max(0, box.width() - x), box.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void FrameRect(QPainter& painter, const QRect& r, const QColor& color) {
  painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
  painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
  painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
  painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

}  // namespace

void PaintInfoView(QPainter& painter, const QSize& box, const QString& infoText, int elapsedSeconds,
                   const QColor& background) {
  painter.save();
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(background);
  if (infoText.isEmpty()) {
    painter.fillRect(QRect(QPoint(0, 0), box), background);
    DrawOpaqueText(painter, kTimeX, box, QStringLiteral("Проигрыватель остановлен."));
  } else {
    DrawOpaqueText(painter, kTextX, box, infoText);
    DrawOpaqueText(painter, kTimeX, box, FormatTime(elapsedSeconds));
    FrameRect(painter, kTimeFrame, Qt::black);
  }
  painter.restore();
}

}  // namespace zefo
