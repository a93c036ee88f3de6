#include "settings/conversions.h"
#include "taginfo/info_line.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Whether the text looks the same wherever a rotation starts it, apart from
// the pair of characters at the cut: no right-to-left letters, no tabs or
// other controls, no marks or format characters, only the basic plane.
bool ShiftInvariant(const QString& text) {
  if (CanRunRightToLeft(text)) return false;
  for (const QChar c : text) {
    if (c.isSurrogate()) return false;
    switch (c.category()) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
      case QChar::Other_Format:
      case QChar::Other_Control:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return false;
      default:
        break;
    }
  }
  return true;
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

// The composed text laid out as often as the box needs: enough copies that
// any rotation still has the rest of the tripled text, or the box's width,
// to the right of it.
struct InfoViewPainter::Strip {
  QString composed;
  QFont font;
  int coveredWidth = 0;
  bool usable = false;
  QTextLayout layout;
  QList<QGlyphRun> runs;
  // Each run's glyphs and positions, kept so a paint can hand over only the
  // glyphs near the box.
  std::vector<QList<quint32>> glyphs;
  std::vector<QList<QPointF>> positions;
  // x of each code point boundary, from the strip's start.
  std::vector<qreal> x;
  qreal top = 0;
  qreal height = 0;
};

// The elapsed time laid out, kept while it reads the same.
struct InfoViewPainter::Time {
  QString text;
  QFont font;
  bool usable = false;
  QGlyphRun run;
  QRectF background;
};

InfoViewPainter::InfoViewPainter() = default;
InfoViewPainter::~InfoViewPainter() = default;

void InfoViewPainter::Paint(QPainter& painter, const QSize& box, const InfoLine& line, int elapsedSeconds,
                            const QColor& background) {
  const QString& composed = line.ComposedText();
  const int width = std::max(0, box.width() - kTextX);
  lastCached_ = false;
  if (composed.isEmpty() || line.InfoText().isEmpty()) {
    PaintInfoView(painter, box, line.InfoText(), elapsedSeconds, background);
    return;
  }
  if (!strip_ || strip_->composed != composed || strip_->font != painter.font() ||
      (strip_->usable && strip_->coveredWidth < width)) {
    auto strip = std::make_unique<Strip>();
    strip->composed = composed;
    strip->font = painter.font();
    strip->coveredWidth = width;
    ++layouts_;
    if (ShiftInvariant(composed)) {
      const qreal copyWidth = QFontMetricsF(painter.font()).horizontalAdvance(composed);
      int copies = 4;
      if (copyWidth > 0) copies = int(std::min<qreal>(4, 2 + std::ceil(width / copyWidth)));
      const QString text = composed.repeated(copies);
      strip->layout.setText(text);
      strip->layout.setFont(painter.font());
      QTextOption option(Qt::AlignLeft);
      option.setWrapMode(QTextOption::NoWrap);
      option.setTextDirection(Qt::LeftToRight);
      strip->layout.setTextOption(option);
      strip->layout.beginLayout();
      QTextLine textLine = strip->layout.createLine();
      strip->layout.endLayout();
      if (textLine.isValid()) {
        textLine.setPosition(QPointF(0, 0));
        strip->runs = strip->layout.glyphRuns();
        for (const QGlyphRun& run : strip->runs) {
          strip->glyphs.push_back(run.glyphIndexes());
          strip->positions.push_back(run.positions());
        }
        strip->x.reserve(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i) strip->x.push_back(textLine.cursorToX(int(i)));
        strip->top = 0;
        strip->height = textLine.ascent() + textLine.descent();
        // A character that another font draws can change the line's height
        // from where it starts.
        strip->usable = std::all_of(strip->runs.cbegin(), strip->runs.cend(), [&](const QGlyphRun& run) {
          return run.rawFont() == strip->runs.front().rawFont();
        });
      }
    }
    strip_ = std::move(strip);
  }
  if (!strip_->usable) {
    PaintInfoView(painter, box, line.InfoText(), elapsedSeconds, background);
    return;
  }
  lastCached_ = true;
  const qsizetype n = composed.size();
  const qsizetype r = line.Rotation() % n;
  const qreal start = strip_->x[r];
  const qsizetype endIndex = std::min<qsizetype>(r + 3 * n, qsizetype(strip_->x.size()) - 1);
  const qreal textWidth = strip_->x[endIndex] - start;
  painter.save();
  painter.setClipRect(QRect(kTextX, 0, width, box.height()), Qt::IntersectClip);
  painter.fillRect(QRectF(kTextX, strip_->top, textWidth, strip_->height), background);
  painter.setClipRect(QRectF(kTextX, 0, textWidth, box.height()), Qt::IntersectClip);
  painter.translate(kTextX - start, 0);
  // Glyphs are kept that start up to a few characters' width outside the
  // shown span, so ink that reaches over a glyph's edges still shows.
  const qreal margin = 4.0 * QFontMetricsF(painter.font()).height();
  const qreal from = start - margin;
  const qreal to = start + std::min<qreal>(textWidth, width) + margin;
  for (qsizetype i = 0; i < strip_->runs.size(); ++i) {
    const QList<QPointF>& positions = strip_->positions[std::size_t(i)];
    const auto first = std::lower_bound(positions.cbegin(), positions.cend(), from,
                                        [](const QPointF& p, qreal x) { return p.x() < x; });
    const auto last = std::lower_bound(first, positions.cend(), to,
                                       [](const QPointF& p, qreal x) { return p.x() < x; });
    if (first == last) continue;
    const qsizetype offset = first - positions.cbegin();
    QGlyphRun run;
    run.setRawFont(strip_->runs[i].rawFont());
    run.setRawData(strip_->glyphs[std::size_t(i)].constData() + offset, positions.constData() + offset,
                   int(last - first));
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  painter.restore();

  const QString time = FormatTime(elapsedSeconds);
  if (!time_ || time_->text != time || time_->font != painter.font()) {
    time_ = std::make_unique<Time>();
    time_->text = time;
    time_->font = painter.font();
    QTextLayout layout(time, painter.font());
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    if (textLine.isValid()) {
      textLine.setPosition(QPointF(0, 0));
      const QList<QGlyphRun> runs = layout.glyphRuns();
      // One run and room for it in the box: drawn as the direct drawing
      // would, which clips nothing then.
      if (runs.size() == 1 && kTimeX + textLine.naturalTextWidth() <= box.width()) {
        time_->usable = true;
        time_->run = runs.front();
        time_->background = QRectF(kTimeX, 0, textLine.horizontalAdvance(), textLine.ascent() + textLine.descent());
      }
    }
  }
  if (time_->usable && time_->background.right() <= box.width() && time_->background.bottom() <= box.height()) {
    painter.fillRect(time_->background, background);
    painter.drawGlyphRun(QPointF(kTimeX, 0), time_->run);
    FrameRect(painter, kTimeFrame, Qt::black);
  } else {
    painter.save();
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
    DrawOpaqueText(painter, kTimeX, box, time);
    FrameRect(painter, kTimeFrame, Qt::black);
    painter.restore();
  }
}

}  // namespace zefo
