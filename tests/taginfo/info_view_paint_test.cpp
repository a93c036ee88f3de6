// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/conversions.h"
#include "tag_builder.h"
#include "taginfo/info_line.h"
#include "taginfo/info_view_paint.h"
#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace zefo {
namespace {

// Paints the info box into small images and checks the pixels. The first tests call PaintInfoView
// and look at fixed places, then compare it with PaintWhole, the reference that lays out the whole
// text. The InfoViewPainter tests use the same reference while an InfoLine is rotated step by
// step, and also check when the kept picture is reused, renewed or not used. Images start out red,
// a colour no drawing uses, so that pixels left alone can be told from the grey background and the
// text.
const QColor kUntouched(255, 0, 0);
const QColor kFace(212, 208, 200);
const QSize kBox(300, 17);

// The family and pixel size are fixed so that text widths do not depend on the desktop's settings.
QFont InfoFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

// Every character on a whole pixel, as the player window's info line has it.
QFont HintedFont() {
  QFont font = InfoFont();
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// Starts from a new red image each time, so nothing from an earlier paint can hide a missing one.
// The blue pen sets text apart from the black frame.
QImage Paint(const QString& infoText, int elapsed, const QFont& font = InfoFont()) {
  QImage image(kBox, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 255));
  PaintInfoView(painter, kBox, infoText, elapsed, kFace);
  return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

bool AnyInRect(const QImage& image, const QRect& r, const std::function<bool(const QColor&)>& test) {
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
  // inclusive ends.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (test(At(image, x, y))) return true;
  return false;
}

const auto kIsUntouched = [](const QColor& c) { return c == kUntouched; };
// Anything neither red nor grey counts, so the blended edges of letters are ink, and so is the
// black frame. Checks for text must therefore keep clear of the frame's lines.
const auto kIsInk = [](const QColor& c) { return c != kUntouched && c != kFace; };

TEST(PaintInfoView, StoppedStateFillsTheBoxAndWritesTheMessageAtX5) {
  // An empty text means stopped. The elapsed time is then ignored, and the whole box is erased
  // instead of framed.
  const QImage image = Paint(QString(), 42);
  EXPECT_FALSE(AnyInRect(image, image.rect(), kIsUntouched));
  EXPECT_FALSE(AnyInRect(image, QRect(0, 0, 5, kBox.height()), kIsInk));
  EXPECT_TRUE(AnyInRect(image, QRect(5, 0, 20, kBox.height()), kIsInk));
  EXPECT_NE(At(image, 3, 1), QColor(Qt::black));  // no frame
}

TEST(PaintInfoView, PlayingStateFramesTheTimeInBlack) {
  const QImage image = Paint(QString(200, 'W'), 65);
  const QColor black(Qt::black);
  // The frame is 40 pixels wide and 14 high from (3, 1), so its last column is 42 and its last row
  // is 14.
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
  // A line taller than the box is clipped, so only the part inside can be checked.
  const int textHeight = std::min(QFontMetrics(InfoFont()).height(), kBox.height());
  // The text from x 50 to the box's end, over the whole height of a line.
  EXPECT_FALSE(AnyInRect(image, QRect(50, 0, kBox.width() - 50, textHeight), kIsUntouched));
  EXPECT_TRUE(AnyInRect(image, QRect(50, 0, 10, textHeight), kIsInk));
  // The time inside the frame.
  EXPECT_FALSE(AnyInRect(image, QRect(5, 2, 30, 12), kIsUntouched));
  EXPECT_TRUE(AnyInRect(image, QRect(5, 2, 30, 12), kIsInk));
  // Between the time and the text nothing is drawn.
  const int timeEnd = 5 + QFontMetrics(InfoFont()).horizontalAdvance(QStringLiteral("01:05"));
  // From 48 on the rectangle below would have no width, so with a wider font there is no gap to
  // check.
  if (timeEnd < 48) {
    EXPECT_FALSE(AnyInRect(image, QRect(timeEnd + 1, 2, 49 - timeEnd - 1, 12), kIsInk));
  }
}

TEST(PaintInfoView, TheTimeFollowsTheElapsedSeconds) {
  const QImage a = Paint(QStringLiteral("text"), 0);
  const QImage b = Paint(QStringLiteral("text"), 61);
  // The area lies just inside the frame, so only the digits can make the difference. The second
  // check shows that a new time leaves the scrolling text as it was.
  EXPECT_NE(a.copy(4, 2, 38, 12), b.copy(4, 2, 38, 12));
  EXPECT_EQ(a.copy(50, 0, 100, 17), b.copy(50, 0, 100, 17));
}

// The line drawn the plain way, the whole text laid out at once.
QImage PaintWhole(const QString& infoText, int elapsed, const QFont& font = InfoFont()) {
  QImage image(kBox, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 255));
  // Opaque mode puts the grey background under each text, and has to be set before the first one
  // is drawn.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(kFace);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  painter.drawText(QRect(50, 0, kBox.width() - 50, kBox.height()), flags, infoText);
  painter.drawText(QRect(5, 0, kBox.width() - 5, kBox.height()), flags, FormatTime(elapsed));
  // The frame comes last so that the time's background cannot cover it. The four strips leave the
  // inside as it is.
  painter.fillRect(QRect(3, 1, 40, 1), Qt::black);
  painter.fillRect(QRect(3, 14, 40, 1), Qt::black);
  painter.fillRect(QRect(3, 1, 1, 14), Qt::black);
  painter.fillRect(QRect(42, 1, 1, 14), Qt::black);
  return image;
}

TEST(PaintInfoView, DrawsWhatTheWholeTextWouldShow) {
  // Except for the short one, the texts are repeated to run well past the 250 pixels between x 50
  // and the box's end, so a painter that lays out only a part has to choose where to cut. Marks,
  // zero-width characters and right-to-left words are where such a cut easily goes wrong: many
  // characters may take hardly any width, or depend on their neighbours.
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
    // Each step moves the start by one character, so the text also begins between a letter and its
    // accent or in the spaces between words.
    for (int step = 0; step < 8; ++step) {
      EXPECT_EQ(Paint(text, 65), PaintWhole(text, 65)) << "step " << step;
      RotateByOneCharacter(text);
    }
  }
}

// A file whose tag gives `artist` and `title` (Windows-1251 bytes).
QByteArray TaggedFile(const QByteArray& artist, const QByteArray& title) {
  ID3v1Tag tag;
  BlankTag(tag);
  test::PutRaw(tag.Artist, artist);
  test::PutRaw(tag.Title, title);
  // Keeps the genre segment out of the line.
  tag.Genre = 126;
  const QString path = test::NewTempDir("paint") + "/track.mp3";
  test::WriteFile(path, QByteArray(1000, 'x') + test::TagBytes(tag));
  return QFile::encodeName(path);
}

// The cache belongs to the caller so that it lives through several paints. The painter gets the
// same font and pen as `look`, so a paint that does not use the kept picture must give the same
// result.
QImage PaintCached(InfoViewPainter& cache, const InfoLine& line, int elapsed, const QFont& font = HintedFont()) {
  QImage image(kBox, QImage::Format_RGB32);
  image.fill(kUntouched);
  QPainter painter(&image);
  const InfoViewPainter::Look look{font, QColor(0, 0, 255), kFace, 1.0};
  painter.setFont(look.font);
  painter.setPen(look.pen);
  cache.Paint(painter, look, kBox, line, elapsed);
  return image;
}

// How many pixels differ between `a` and `b` outside the columns from
// `seamLeft` up to `seamRight`.
int Differences(const QImage& a, const QImage& b, int seamLeft = 0, int seamRight = 0) {
  // The left-out columns include seamLeft but not seamRight. With the default of 0 for both no
  // column is left out, and the whole image is compared.
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((x < seamLeft || x >= seamRight) && a.pixel(x, y) != b.pixel(x, y)) ++count;
  return count;
}

TEST(InfoViewPainter, DrawsWhatTheRotatedInfoTextWouldShow) {
  const struct {
    const char* name;
    QByteArray path;
  } cases[] = {
      {"no tag", QByteArray("/no/such/file.mp3")},
      {"cyrillic", TaggedFile("\xCA\xE8\xED\xEE", "\xC3\xF0\xF3\xEF\xEF\xE0 \xEA\xF0\xEE\xE2\xE8")},
      {"kerning", TaggedFile("AVAWAYATAVToTyWaVa", "LT.Yo,P.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InfoLine line;
    line.BuildInfoText(c.path, 225);
    InfoViewPainter cache;
    const InfoViewPainter::Look look{HintedFont(), QColor(0, 0, 255), kFace, 1.0};
    qint64 stripKey = 0;
    // Three steps more than the text has characters, so the rotation also wraps to zero and goes
    // on from there.
    const qsizetype steps = line.ComposedText().size() + 3;
    for (qsizetype step = 0; step < steps; ++step) {
      const QImage cached = PaintCached(cache, line, 65);
      // Without this check a painter that always drew directly would pass the comparisons below.
      ASSERT_TRUE(cache.LastPaintCached());
      // At the cut the kept picture still has the first character kerned
      // against the one before it, whose ink may reach into the first
      // character's place; everything else is the same to the pixel.
      const QImage whole = PaintWhole(line.InfoText(), 65, HintedFont());
      // The seam is as wide as the line's first character, starting where the text does.
      const int seamRight = 50 + QFontMetrics(HintedFont()).horizontalAdvance(line.InfoText().left(1));
      EXPECT_EQ(Differences(cached, whole, 50, seamRight), 0) << "step " << step;
      // Even inside the seam no more than two columns' worth may differ, 2 * 17 = 34 pixels. A
      // wrong or missing character would usually change more.
      EXPECT_LE(Differences(cached, whole), 2 * kBox.height()) << "step " << step;
      // A step shows another part of the same picture.
      const auto pictures = cache.Prepare(look, kBox, line, 65);
      ASSERT_TRUE(pictures.has_value());
      // QImage gives a new key when an image is replaced or changed, so an equal key means that no
      // step has redrawn the picture.
      if (step == 0) stripKey = pictures->text.image->cacheKey();
      EXPECT_EQ(pictures->text.image->cacheKey(), stripKey) << "step " << step;
      line.IsPlayingScrollerTimer();
    }
    // All the steps together cost a single layout, which is the point of keeping the picture.
    EXPECT_EQ(cache.Layouts(), 1);
  }
}

TEST(InfoViewPainter, ANewTextOrFontLaysTheTextOutAgain) {
  InfoLine line;
  InfoViewPainter cache;
  line.BuildInfoText(TaggedFile("Artist", "First"), 60);
  PaintCached(cache, line, 1);
  for (int i = 0; i < 7; ++i) line.IsPlayingScrollerTimer();
  PaintCached(cache, line, 1);
  // Seven steps later the count is still one, because rotating the text does not make it a new
  // one.
  EXPECT_EQ(cache.Layouts(), 1);

  // The tag saved for the playing file: the line restarts with the new text.
  line.BuildInfoText(TaggedFile("Artist", "Second"), 60);
  // The new text starts unrotated, so no seam is in view and the images must match exactly.
  EXPECT_EQ(PaintCached(cache, line, 1), PaintWhole(line.InfoText(), 1, HintedFont()));
  EXPECT_EQ(cache.Layouts(), 2);
  // The kept time follows the elapsed seconds.
  EXPECT_EQ(PaintCached(cache, line, 61), PaintWhole(line.InfoText(), 61, HintedFont()));
  // Back to an earlier time: the picture of the time has to follow in both directions.
  EXPECT_EQ(PaintCached(cache, line, 1), PaintWhole(line.InfoText(), 1, HintedFont()));

  // Another pixel size, 11 instead of 13, must bring the third layout. That it is only the third
  // also shows that the time changes above needed none.
  QFont bigger = HintedFont();
  bigger.setPixelSize(11);
  PaintCached(cache, line, 1, bigger);
  EXPECT_EQ(cache.Layouts(), 3);
  QImage whole(kBox, QImage::Format_RGB32);
  whole.fill(kUntouched);
  {
    // The inner block ends the painter before the image is compared.
    QPainter painter(&whole);
    painter.setFont(bigger);
    painter.setPen(QColor(0, 0, 255));
    PaintInfoView(painter, kBox, line.InfoText(), 1, kFace);
  }
  EXPECT_EQ(PaintCached(cache, line, 1, bigger), whole);

  // An empty text is painted as the stopped state, directly, even though the cache still held a
  // picture for the old one.
  line.ClearText();
  EXPECT_EQ(PaintCached(cache, line, 1), Paint(QString(), 1, HintedFont()));
  EXPECT_FALSE(cache.LastPaintCached());
}

// A tab reaches to the next tab stop, so its width changes with the place where the text starts,
// and a picture made once cannot simply be shifted. Such texts must match the reference exactly at
// each step, with no seam allowed.
TEST(InfoViewPainter, TextsThatDependOnWhereTheyStartAreDrawnDirectly) {
  InfoLine line;
  InfoViewPainter cache;
  line.BuildInfoText(TaggedFile("a\tb", "c\td"), 60);
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(PaintCached(cache, line, 1), PaintWhole(line.InfoText(), 1, HintedFont())) << step;
    EXPECT_FALSE(cache.LastPaintCached());
    line.IsPlayingScrollerTimer();
  }
}

// Characters between pixels look different wherever the text starts: such
// a font is drawn the plain way, exactly.
TEST(InfoViewPainter, AFontOffWholePixelsIsDrawnThePlainWay) {
  InfoLine line;
  InfoViewPainter cache;
  line.BuildInfoText(TaggedFile("AVAWAYATAVToTyWaVa", "Kerning and fractions"), 60);
  for (int step = 0; step < 5; ++step) {
    EXPECT_EQ(PaintCached(cache, line, 1, InfoFont()), PaintWhole(line.InfoText(), 1)) << step;
    line.IsPlayingScrollerTimer();
  }
  EXPECT_FALSE(cache.LastPaintCached());
  // Prepare has to refuse as well, since a caller that asks for the pictures themselves would
  // otherwise get ones that do not fit.
  EXPECT_FALSE(cache.Prepare({InfoFont(), QColor(0, 0, 255), kFace, 1.0}, kBox, line, 1).has_value());
}

}  // namespace
}  // namespace zefo
