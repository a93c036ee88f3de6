// SPDX-License-Identifier: GPL-3.0-or-later
// The options window's rules that need no window: the stored buffer
// position, its indicator, the read-me's place and the playlist font choice.

#include "test_env.h"
#include "dialogs/buffer_setting.h"
#include "widgets/design_font.h"
#include "dialogs/playlist_font.h"
#include "dialogs/read_me.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>

#include <algorithm>

namespace zefo {
namespace {

// Feeds small tables of inputs straight to the functions behind the options window and compares
// what they return. The read-me tests make files in temporary folders and ask for the path after
// each change. Width fitting is compared with FitByEveryStep, a slow search that takes every step
// in order, so both must end on the same stretch and pixel size.
TEST(BufferSetting, StoredPositionIsTakenOnlyInOneToTen) {
  // The form of the text counts as well as the range: a leading blank is accepted and "$A" reads
  // as hexadecimal 10, while a trailing blank, letters or a number too large for 32 bits give the
  // default 4.
  const struct {
    const char* stored;
    int position;
  } cases[] = {
      {"", 4},   {"0", 4},   {"1", 1},     {"7", 7},    {"10", 10}, {"11", 4},
      {"-3", 4}, {"abc", 4}, {"5 ", 4},    {" 5", 5},   {"$A", 10}, {"99999999999", 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BufferPositionFromSetting(QString::fromLatin1(c.stored)), c.position) << '"' << c.stored << '"';
}

TEST(BufferSetting, IndicatorShowsMilliseconds) {
  // One position is 500 ms, so position 4 gives 4 * 500 = 2000.
  EXPECT_EQ(BufferIndicatorText(1), QStringLiteral("500 мс"));
  EXPECT_EQ(BufferIndicatorText(4), QStringLiteral("2000 мс"));
  EXPECT_EQ(BufferIndicatorText(10), QStringLiteral("5000 мс"));
}

TEST(ReadMe, BesideTheExecutableFirstThenTheDataFolder) {
  // The executable's folder carries its trailing slash, so the expected path is a plain
  // concatenation; the data folder has none and is joined through QDir.
  const QString exe = test::NewTempDir(QStringLiteral("exe")) + QLatin1Char('/');
  const QString data = test::NewTempDir(QStringLiteral("data"));
  EXPECT_EQ(ReadMePath(exe, data), QString());

  test::WriteFile(QDir(data).filePath(kReadMeName), "data");
  EXPECT_EQ(ReadMePath(exe, data), QDir(data).filePath(kReadMeName));

  // Both folders hold the file from here on, so the result shows which one wins.
  test::WriteFile(exe + kReadMeName, "beside");
  EXPECT_EQ(ReadMePath(exe, data), exe + kReadMeName);
}

TEST(ReadMe, AFolderOfThatNameIsNoReadMe) {
  const QString exe = test::NewTempDir(QStringLiteral("exe")) + QLatin1Char('/');
  ASSERT_TRUE(QDir(exe).mkdir(kReadMeName));
  EXPECT_EQ(ReadMePath(exe, QString()), QString());
}

TEST(PlaylistFont, SizeHeldToEightToEighteenPointsWithoutEffects) {
  const struct {
    int points;
    int expected;
  } cases[] = {{6, 8}, {8, 8}, {12, 12}, {18, 18}, {30, 18}};
  for (const auto& c : cases) {
    QFont font(QStringLiteral("DejaVu Sans"), c.points);
    font.setUnderline(true);
    font.setStrikeOut(true);
    font.setItalic(true);
    const QFont choice = PlaylistFontChoice(font, 96);
    EXPECT_EQ(choice.pointSize(), c.expected) << c.points;
    EXPECT_FALSE(choice.underline());
    EXPECT_FALSE(choice.strikeOut());
    EXPECT_TRUE(choice.italic()) << "the list shows the style that was chosen";
  }
}

TEST(PlaylistFont, PixelSizedFontIsCountedInPoints) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  // 13 pixels at 96 dots per inch are 13 * 72 / 96 = 9.75 points, rounded to 10. The 40 pixels
  // below make 30 points, which the choice holds to 18.
  EXPECT_EQ(FontPoints(font, 96), 10);
  EXPECT_EQ(PlaylistFontChoice(font, 96).pointSize(), 10);
  font.setPixelSize(40);
  EXPECT_EQ(PlaylistFontChoice(font, 96).pointSize(), 18);
}

TEST(DesignFont, FitToWidthNarrowsOnlyWhatDoesNotFit) {
  const QFont wide = DesignFont(QStringLiteral("Verdana"), 24);
  const QString text = QStringLiteral("Музыкальный проигрыватель\nZefo");
  const int natural = QFontMetrics(wide).horizontalAdvance(QStringLiteral("Музыкальный проигрыватель"));

  EXPECT_EQ(FitToWidth(wide, text, natural + 10), wide);

  const int narrow = natural * 3 / 4;
  const QFont fitted = FitToWidth(wide, text, narrow);
  EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(QStringLiteral("Музыкальный проигрыватель")), narrow);
  EXPECT_EQ(fitted.families(), wide.families());
}

// The search FitToWidth shortens: every step measured in turn.
QFont FitByEveryStep(QFont font, const QString& text, int width) {
  const auto widest = [&] {
    int w = 0;
    for (const QString& line : text.split('\n')) w = std::max(w, QFontMetrics(font).horizontalAdvance(line));
    return w;
  };
  // Both stretches come before any shrinking. The Condensed font is first measured by the loop
  // below, which takes off one pixel at a time and stops at 6 even if the text is still too wide.
  for (int stretch : {QFont::SemiCondensed, QFont::Condensed}) {
    if (widest() <= width) return font;
    font.setStretch(stretch);
  }
  while (widest() > width && font.pixelSize() > 6) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

TEST(DesignFont, FitToWidthStopsAtTheFirstStepThatFits) {
  const struct {
    QFont font;
    QString text;
  } cases[] = {
      {DesignFont(QStringLiteral("Verdana"), 24), QStringLiteral("Музыкальный проигрыватель\n  \"Zefo\"")},
      {DesignFont(QStringLiteral("MS Sans Serif"), 13, true), QStringLiteral("Включить точное позиционирование:")},
      {DesignFont(QStringLiteral("Verdana"), 15), QStringLiteral("Qt, SDL2, libmpg123\nПрограмма: Zefo, 2026")},
  };
  for (const auto& c : cases) {
    // Only the first line is measured, so where a later line is wider even 100 percent can call
    // for narrowing.
    const int natural = QFontMetrics(c.font).horizontalAdvance(c.text.split('\n').first());
    for (int percent = 20; percent <= 100; percent += 4) {
      const int width = natural * percent / 100;
      const QFont expected = FitByEveryStep(c.font, c.text, width);
      const QFont fitted = FitToWidth(c.font, c.text, width);
      EXPECT_EQ(fitted.stretch(), expected.stretch()) << c.text.toStdString() << " in " << width;
      EXPECT_EQ(fitted.pixelSize(), expected.pixelSize()) << c.text.toStdString() << " in " << width;
    }
  }
}

}  // namespace
}  // namespace zefo
