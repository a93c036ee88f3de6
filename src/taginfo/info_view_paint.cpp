#include "entry_label.h"
#include "info_line.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zefo {
namespace {

constexpr int kTextX = 50;
constexpr int kTimeX = 5;
// The frame around the elapsed time: left 3, top 1, right 43, bottom 15, the
// right and bottom edges outside it.
constexpr QRect kTimeFrame(QPoint(3, 1), QPoint(42, 14));

// The code point starting at `i`, and how many UTF-16 units it takes.
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype& units) {
  const bool pair = i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
  units = pair ? 2 : 1;
  return pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
}

bool CanRunRightToLeft(const QString& text) {
  qsizetype units = 1;
  for (qsizetype i = 0; i < text.size(); i += units) {
    switch (QChar::direction(CodePointAt(text, i, units))) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI:
        return true;
      default:
        break;
    }
  }
  return false;
}

// The start of `text` that covers `width` pixels with room to spare, on whole
// code points: laying out only that is much cheaper than the whole tripled
// line and draws the same pixels. The characters' own advances are summed
// until they pass twice the width; marks and format characters count nothing,
// since the layout may draw them with no width. Text with right-to-left
// letters is kept whole, as cutting it could reorder what shows.
QString VisiblePart(const QFontMetrics& metrics, const QString& text, int width) {
  if (CanRunRightToLeft(text)) return text;
  const qsizetype size = text.size();
  qsizetype end = 0;
  qsizetype units = 1;
  for (qint64 sum = 0; end < size && sum <= 2 * qint64(width); end += units) {
    switch (QChar::category(CodePointAt(text, end, units))) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
      case QChar::Other_Format:
      case QChar::Other_Control:
        break;
      default:
        sum += units == 2 ? metrics.horizontalAdvance(text.mid(end, 2)) : metrics.horizontalAdvance(text[end]);
    }
  }
  return end == size ? text : text.left(end);
}

void DrawOpaqueText(QPainter& painter, int x, const QSize& box, const QString& text) {
  const int width = std::max(0, box.width() - x);
  painter.drawText(QRect(x, 0, width, box.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   VisiblePart(painter.fontMetrics(), text, width));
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
