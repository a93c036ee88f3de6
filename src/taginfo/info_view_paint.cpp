// SPDX-License-Identifier: GPL-3.0-or-later
#include "taginfo/info_view_paint.h"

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

// The text laid out on one line, left to right, at the top left.
struct LaidOut {
  QTextLayout layout;
  QTextLine line;
};

bool LayOut(LaidOut& out, const QString& text, const QFont& font) {
  out.layout.setText(text);
  out.layout.setFont(font);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  out.layout.setTextOption(option);
  out.layout.beginLayout();
  out.line = out.layout.createLine();
  out.layout.endLayout();
  if (!out.line.isValid()) return false;
  out.line.setPosition(QPointF(0, 0));
  return true;
}

// Rows that an opaque text background of `height` covers.
int Rows(qreal height) { return qRound(height); }

QImage Canvas(QSize logical, qreal pixelRatio, const QColor& background) {
  QImage image(QSize(qCeil(logical.width() * pixelRatio), qCeil(logical.height() * pixelRatio)),
               background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(background);
  return image;
}

void DrawPiece(QPainter& painter, const InfoViewPainter::Piece& piece) {
  const qreal ratio = piece.image->devicePixelRatio();
  painter.drawImage(QRectF(piece.at, QSizeF(piece.source.size()) / ratio), *piece.image, piece.source);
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

// The composed text drawn as often as the box needs: enough copies that any
// rotation still has the rest of the tripled text, or the box's width, to the
// right of it. Only where every character starts on a whole pixel does each
// rotation look, from its start on, as the text drawn from there would.
struct InfoViewPainter::Strip {
  QString composed;
  Look look;
  int coveredWidth = 0;
  bool usable = false;
  QImage image;
  // x of each character boundary from the strip's start, whole pixels.
  std::vector<int> x;

  void Draw(int width);
};

void InfoViewPainter::Strip::Draw(int width) {
  const qreal copyWidth = QFontMetricsF(look.font).horizontalAdvance(composed);
  int copies = 4;
  if (copyWidth > 0) copies = int(std::min<qreal>(4, 2 + std::ceil(width / copyWidth)));
  const QString text = composed.repeated(copies);
  LaidOut laid;
  if (!LayOut(laid, text, look.font)) return;
  const QList<QGlyphRun> runs = laid.layout.glyphRuns();
  // A character that another font draws can change the line's height from
  // where it starts.
  if (runs.isEmpty() || !std::all_of(runs.cbegin(), runs.cend(),
                                     [&](const QGlyphRun& run) { return run.rawFont() == runs.front().rawFont(); }))
    return;
  x.reserve(std::size_t(text.size()) + 1);
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const qreal at = laid.line.cursorToX(int(i));
    if (std::abs(at - std::round(at)) > 1e-3) return;
    x.push_back(int(std::lround(at)));
  }
  const int height = std::min(Rows(laid.line.ascent() + laid.line.descent()), 1 << 12);
  const int imageWidth = std::min(x.back(), x[std::size_t(composed.size())] + width);
  if (imageWidth <= 0 || height <= 0) return;
  image = Canvas(QSize(imageWidth, height), look.pixelRatio, look.background);
  QPainter painter(&image);
  painter.setPen(look.pen);
  for (const QGlyphRun& run : runs) painter.drawGlyphRun(QPointF(0, 0), run);
  usable = true;
}

// The elapsed time with its opaque background, and the frame's pixels that
// fall on it, which the frame drawn after it would cover again.
struct InfoViewPainter::Time {
  int elapsed = -1;
  Look look;
  QSize box;
  bool usable = false;
  QImage image;
  QRect area;

  void Draw();
};

void InfoViewPainter::Time::Draw() {
  LaidOut laid;
  if (!LayOut(laid, FormatTime(elapsed), look.font)) return;
  const QList<QGlyphRun> runs = laid.layout.glyphRuns();
  const int right = qRound(kTimeX + laid.line.horizontalAdvance());
  // One run, clear of the scrolling text and inside the box: drawn as the
  // plain drawing would, which then clips nothing.
  if (runs.size() != 1 || right > kTextX || kTimeX + laid.line.naturalTextWidth() > box.width()) return;
  area = QRect(kTimeX, 0, right - kTimeX, Rows(laid.line.ascent() + laid.line.descent()))
             .intersected(QRect(QPoint(0, 0), box));
  if (area.isEmpty()) return;
  image = Canvas(area.size(), look.pixelRatio, look.background);
  QPainter painter(&image);
  painter.translate(-area.topLeft());
  painter.setPen(look.pen);
  painter.drawGlyphRun(QPointF(kTimeX, 0), runs.front());
  FrameRect(painter, kTimeFrame, Qt::black);
  usable = true;
}

InfoViewPainter::InfoViewPainter() = default;
InfoViewPainter::~InfoViewPainter() = default;

const InfoViewPainter::Strip* InfoViewPainter::PrepareStrip(const Look& look, const QString& composed, int width) {
  const bool kept = strip_ && strip_->composed == composed && strip_->look == look &&
                    (!strip_->usable || strip_->coveredWidth >= width);
  if (!kept) {
    strip_ = std::make_unique<Strip>();
    strip_->composed = composed;
    strip_->look = look;
    strip_->coveredWidth = width;
    ++layouts_;
    if (ShiftInvariant(composed)) strip_->Draw(width);
  }
  return strip_->usable ? strip_.get() : nullptr;
}

const InfoViewPainter::Time* InfoViewPainter::PrepareTime(const Look& look, const QSize& box, int elapsedSeconds) {
  if (!time_ || time_->elapsed != elapsedSeconds || time_->look != look || time_->box != box) {
    time_ = std::make_unique<Time>();
    time_->elapsed = elapsedSeconds;
    time_->look = look;
    time_->box = box;
    time_->Draw();
  }
  return time_->usable ? time_.get() : nullptr;
}

std::optional<InfoViewPainter::Pictures> InfoViewPainter::Prepare(const Look& look, const QSize& box,
                                                                  const InfoLine& line, int elapsedSeconds) {
  const QString& composed = line.ComposedText();
  if (composed.isEmpty() || line.InfoText().isEmpty()) return std::nullopt;
  const int width = std::max(0, box.width() - kTextX);
  const Strip* strip = PrepareStrip(look, composed, width);
  const Time* time = strip != nullptr ? PrepareTime(look, box, elapsedSeconds) : nullptr;
  if (time == nullptr) return std::nullopt;

  // The rotation's start at x 50, up to the end of the tripled text or of the box.
  const qsizetype n = composed.size();
  const qsizetype r = line.Rotation() % n;
  const std::size_t end = std::min<std::size_t>(std::size_t(r + 3 * n), strip->x.size() - 1);
  const int start = strip->x[std::size_t(r)];
  const int shown = std::min({strip->x[end] - start, width, strip->image.width() - start});
  const qreal ratio = look.pixelRatio;
  const int rows = std::min(strip->image.height(), qFloor(box.height() * ratio));
  Pictures pictures;
  pictures.text = {&strip->image, QRect(qRound(start * ratio), 0, qRound(std::max(0, shown) * ratio), rows),
                   QPoint(kTextX, 0)};
  pictures.time = {&time->image, time->image.rect(), time->area.topLeft()};
  return pictures;
}

void InfoViewPainter::Paint(QPainter& painter, const Look& look, const QSize& box, const InfoLine& line,
                            int elapsedSeconds) {
  const std::optional<Pictures> pictures = Prepare(look, box, line, elapsedSeconds);
  lastCached_ = pictures.has_value();
  if (!pictures) {
    PaintInfoView(painter, box, line.InfoText(), elapsedSeconds, look.background);
    return;
  }
  DrawPiece(painter, pictures->text);
  DrawPiece(painter, pictures->time);
  FrameRect(painter, kTimeFrame, Qt::black);
}

}  // namespace zefo
