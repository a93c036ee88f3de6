#include "entry_label.h"
#include "info_line.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace zefo {
namespace {

const QColor kUntouched(255, 0, 0);
const QColor kFace(212, 208, 200);
const QSize kBox(300, 17);

QFont InfoFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

QImage Paint(const QString& infoText, int elapsed) {
  QImage image(kBox, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  painter.setFont(InfoFont());
  painter.setPen(QColor(0, 0, 255));
  PaintInfoView(painter, kBox, infoText, elapsed, kFace);
  return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

bool AnyInRect(const QImage& image, const QRect& r, const std::function<bool(const QColor&)>& test) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (test(At(image, x, y))) return true;
  return false;
}

const auto kIsUntouched = [](const QColor& c) { return c == kUntouched; };
const auto kIsInk = [](const QColor& c) { return c != kUntouched && c != kFace; };

TEST(PaintInfoView, StoppedStateFillsTheBoxAndWritesTheMessageAtX5) {
  const QImage image = Paint(QString(), 42);
  EXPECT_FALSE(AnyInRect(image, image.rect(), kIsUntouched));
  EXPECT_FALSE(AnyInRect(image, QRect(0, 0, 5, kBox.height()), kIsInk));
  EXPECT_TRUE(AnyInRect(image, QRect(5, 0, 20, kBox.height()), kIsInk));
  EXPECT_NE(At(image, 3, 1), QColor(Qt::black));  // no frame
}

TEST(PaintInfoView, PlayingStateFramesTheTimeInBlack) {
  const QImage image = Paint(QString(200, 'W'), 65);
  const QColor black(Qt::black);
  for (int x = 3; x <= 42; ++x) {
    EXPECT_EQ(At(image, x, 1), black) << x;
    EXPECT_EQ(At(image, x, 14), black) << x;
  }
  for (int y = 1; y <= 14; ++y) {
    EXPECT_EQ(At(image, 3, y), black) << y;
    EXPECT_EQ(At(image, 42, y), black) << y;
    EXPECT_NE(At(image, 43, y), black) << y;  // right edge exclusive
    EXPECT_EQ(At(image, 2, y), kUntouched) << y;  // the playing state erases nothing
  }
}

TEST(PaintInfoView, TextAndTimeAreDrawnOpaqueAtTheirPlaces) {
  const QImage image = Paint(QString(200, 'W'), 65);
  const int textHeight = std::min(QFontMetrics(InfoFont()).height(), kBox.height());
  // The text from x 50 to the box's end, over the whole height of a line.
  EXPECT_FALSE(AnyInRect(image, QRect(50, 0, kBox.width() - 50, textHeight), kIsUntouched));
  EXPECT_TRUE(AnyInRect(image, QRect(50, 0, 10, textHeight), kIsInk));
  // The time inside the frame.
  EXPECT_FALSE(AnyInRect(image, QRect(5, 2, 30, 12), kIsUntouched));
  EXPECT_TRUE(AnyInRect(image, QRect(5, 2, 30, 12), kIsInk));
  // Between the time and the text nothing is drawn.
  const int timeEnd = 5 + QFontMetrics(InfoFont()).horizontalAdvance(QStringLiteral("01:05"));
  if (timeEnd < 48) {
    EXPECT_FALSE(AnyInRect(image, QRect(timeEnd + 1, 2, 49 - timeEnd - 1, 12), kIsInk));
  }
}

TEST(PaintInfoView, TheTimeFollowsTheElapsedSeconds) {
  const QImage a = Paint(QStringLiteral("text"), 0);
  const QImage b = Paint(QStringLiteral("text"), 61);
  EXPECT_NE(a.copy(4, 2, 38, 12), b.copy(4, 2, 38, 12));
  EXPECT_EQ(a.copy(50, 0, 100, 17), b.copy(50, 0, 100, 17));
}

// The line drawn the plain way, the whole text laid out at once.
QImage PaintWhole(const QString& infoText, int elapsed) {
  QImage image(kBox, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  painter.setFont(InfoFont());
  painter.setPen(QColor(0, 0, 255));
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(kFace);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  painter.drawText(QRect(50, 0, kBox.width() - 50, kBox.height()), flags, infoText);
  painter.drawText(QRect(5, 0, kBox.width() - 5, kBox.height()), flags, FormatTime(elapsed));
  painter.fillRect(QRect(3, 1, 40, 1), Qt::black);
  painter.fillRect(QRect(3, 14, 40, 1), Qt::black);
  painter.fillRect(QRect(3, 1, 1, 14), Qt::black);
  painter.fillRect(QRect(42, 1, 1, 14), Qt::black);
  return image;
}

TEST(PaintInfoView, DrawsWhatTheWholeTextWouldShow) {
  const struct {
    const char* name;
    QString text;
  } cases[] = {
      {"tag line", QStringLiteral("  Исполнитель - Название песни (Альбом, 1999) [3:45]  ").repeated(3)},
      {"kerning", QStringLiteral("AVAWAYATAVToTyWaVa ").repeated(20)},
      {"combining marks", QStringLiteral("e\u0301\u0323a\u0300").repeated(120)},
      {"zero-width and soft hyphens", QStringLiteral("x\u200B\u00AD\u200D\u00AD\u00AD").repeated(100)},
      {"outside the BMP", QStringLiteral("\U0001D400\U0001D401 \U0001F3B5").repeated(60)},
      {"right-to-left inside", QStringLiteral("abc ") + QStringLiteral("שלום עולם ").repeated(30) + QStringLiteral("def")},
      {"tabs", QStringLiteral("a\tb\t\tc ").repeated(40)},
      {"shorter than the box", QStringLiteral("short")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString text = c.text;
    for (int step = 0; step < 8; ++step) {
      EXPECT_EQ(Paint(text, 65), PaintWhole(text, 65)) << "step " << step;
      RotateByOneCharacter(text);
    }
  }
}

}  // namespace
}  // namespace zefo
