// SPDX-License-Identifier: GPL-3.0-or-later
#include "id3v2_writer.h"
#include "tag_builder.h"
#include "taginfo/info_line.h"
#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

namespace zefo {
namespace {

using test::PutRaw;

// Checks the text line that describes the playing track, from the tag to the scrolling display.
// ComposeInfoText is called directly with tags built in memory, while the fixture's tests write
// files and go through BuildInfoText, which stores the composed text three times over. Scroller
// steps then rotate that text, and signal spies count the paints asked for. Many tests use a path
// that does not exist, since it gives this fixed message without a file having to be made.
const QString kNoTag = QStringLiteral("Тег не найден - информация недоступна. :-( ");

// Takes raw bytes rather than text so that cases can hold what a text setter might not store, such
// as a zero byte followed by more characters. Genre 126 stands for no genre in these tests.
ID3v1Tag Tag(const QByteArray& artist, const QByteArray& title, const QByteArray& album, const QByteArray& year,
             const QByteArray& comment, std::uint8_t genre) {
  ID3v1Tag tag;
  BlankTag(tag);
  PutRaw(tag.Artist, artist);
  PutRaw(tag.Title, title);
  PutRaw(tag.Album, album);
  PutRaw(tag.Year, year);
  PutRaw(tag.Comment, comment);
  tag.Genre = genre;
  return tag;
}

// The duration is ignored without a tag. The length check guards the space at the end, which keeps
// the repeated copies apart.
TEST(ComposeInfoText, NoTagGivesTheFixedMessage) {
  EXPECT_EQ(InfoLine::ComposeInfoText(nullptr, 300), kNoTag);
  EXPECT_EQ(kNoTag.size(), 43);
}

TEST(ComposeInfoText, SegmentsAndTheirSpacing) {
  const QByteArray kino("\xCA\xE8\xED\xEE");          // Кино
  const QByteArray blood("\xC3\xF0\xF3\xEF\xEF\xE0");  // Группа
  // Each segment ends in four spaces. Artist, title and time appear even when empty; the others
  // depend on the tag. An album of spaces still gets its label, though its text is trimmed away,
  // but one that starts with a zero byte counts as missing. A comment of spaces leaves only its
  // four separating spaces. Minutes are not turned into hours, so 6000 seconds give 100:00. The
  // year is shown as a number and only above zero: "0999" gives 999, "-5" nothing.
  const struct {
    const char* name;
    ID3v1Tag tag;
    int duration;
    QString text;
  } cases[] = {
      {"every field", Tag(kino, blood, blood, "1988", "Live", 17), 285,
       "Исполнитель - Кино    Композиция - Группа, из альбома Группа    Время - 04:45    Жанр - Рок    "
       "Год выпуска - 1988    Live    "},
      {"empty artist and title", Tag("", "", "", "", "", 126), 0,
       "Исполнитель -     Композиция -     Время - 00:00    "},
      {"album of spaces", Tag("A", "T", "   ", "", "", 126), 61,
       "Исполнитель - A    Композиция - T, из альбома     Время - 01:01    "},
      {"album after a zero byte", Tag("A", "T", QByteArray("\0hidden", 7), "", "", 126), 1,
       "Исполнитель - A    Композиция - T    Время - 00:01    "},
      {"comment of spaces", Tag("A", "T", "", "", "  ", 126), 1,
       "Исполнитель - A    Композиция - T    Время - 00:01        "},
      {"genre 0", Tag("A", "T", "", "", "", 0), 6000,
       "Исполнитель - A    Композиция - T    Время - 100:00    Жанр - Блюз    "},
      {"genre 125", Tag("A", "T", "", "", "", 125), 1,
       "Исполнитель - A    Композиция - T    Время - 00:01    Жанр - Дэнс-халл    "},
      {"stored genre 200", Tag("A", "T", "", "", "", 200), 1,
       "Исполнитель - A    Композиция - T    Время - 00:01    "},
      {"year 0000", Tag("A", "T", "", "0000", "", 126), 1, "Исполнитель - A    Композиция - T    Время - 00:01    "},
      {"year of blanks", Tag("A", "T", "", "    ", "", 126), 1,
       "Исполнитель - A    Композиция - T    Время - 00:01    "},
      {"negative year", Tag("A", "T", "", "-5", "", 126), 1, "Исполнитель - A    Композиция - T    Время - 00:01    "},
      {"year with a leading zero", Tag("A", "T", "", "0999", "", 126), 1,
       "Исполнитель - A    Композиция - T    Время - 00:01    Год выпуска - 999    "},
      {"trailing blanks cut", Tag("A  ", "T ", "B ", "", "C ", 126), 1,
       "Исполнитель - A    Композиция - T, из альбома B    Время - 00:01    C    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InfoLine::ComposeInfoText(&c.tag, c.duration), c.text);
  }
}

class InfoLineTest : public ::testing::Test {
 protected:
  // Each call uses a new directory. The 1000 filler bytes are no tag, so `tail` alone decides what
  // is found.
  QByteArray MakeFile(const QByteArray& tail) {
    const QString path = test::NewTempDir("info") + "/track.mp3";
    test::WriteFile(path, QByteArray(1000, 'x') + tail);
    return QFile::encodeName(path);
  }
  InfoLine line_;
};

TEST_F(InfoLineTest, BuildInfoTextStoresTheTextThreeTimes) {
  const ID3v1Tag tag = Tag("A", "T", "", "2001", "", 126);
  line_.BuildInfoText(MakeFile(test::TagBytes(tag)), 90);
  const QString once = QStringLiteral("Исполнитель - A    Композиция - T    Время - 01:30    Год выпуска - 2001    ");
  EXPECT_EQ(line_.InfoText(), once + once + once);

  // A tail as long as an ID3v1 tag but without its "TAG" marker is not one.
  line_.BuildInfoText(MakeFile(QByteArray(128, 'y')), 90);
  EXPECT_EQ(line_.InfoText(), kNoTag + kNoTag + kNoTag);
  line_.BuildInfoText("/no/such/file.mp3", 90);
  EXPECT_EQ(line_.InfoText(), kNoTag + kNoTag + kNoTag);
}

// Without an ID3v1 tag the other tag gives the same segments.
TEST_F(InfoLineTest, AFileWithOnlyAnId3v2TagShowsItsFields) {
  using test::Id3v2Encoding;
  // The encodings are mixed within one tag, as each frame states its own. The date is cut to its
  // year and "(17)" becomes the genre's name, as with genre 17 in an ID3v1 tag.
  const QByteArray full = test::Id3v2Tag(
      {test::TextFrame("TPE1", Id3v2Encoding::Utf16, {QStringLiteral("Кино")}),
       test::TextFrame("TIT2", Id3v2Encoding::Utf16, {QStringLiteral("Группа крови")}),
       test::TextFrame("TALB", Id3v2Encoding::Utf8, {QStringLiteral("Группа крови")}),
       test::TextFrame("TDRC", Id3v2Encoding::Latin1, {"1988-01-05"}),
       test::TextFrame("TCON", Id3v2Encoding::Latin1, {"(17)"}),
       test::CommentFrame("COMM", Id3v2Encoding::Utf8, {}, QStringLiteral("Live"))},
      {4});
  const QString path = test::NewTempDir("info") + "/v2.mp3";
  test::WriteFile(path, full + QByteArray(1000, 'x'));
  line_.BuildInfoText(QFile::encodeName(path), 285);
  EXPECT_EQ(line_.ComposedText(),
            "Исполнитель - Кино    Композиция - Группа крови, из альбома Группа крови    Время - 04:45    Жанр - Рок    "
            "Год выпуска - 1988    Live    ");

  // The same path is written again, so the file has to be read anew. A missing artist keeps its
  // label, as an empty ID3v1 artist does.
  const QByteArray bare = test::Id3v2Tag({test::TextFrame("TIT2", Id3v2Encoding::Utf8, {QStringLiteral("Песня")})});
  test::WriteFile(path, bare + QByteArray(1000, 'x'));
  line_.BuildInfoText(QFile::encodeName(path), 61);
  EXPECT_EQ(line_.ComposedText(), "Исполнитель -     Композиция - Песня    Время - 01:01    ");

  const QByteArray encoderOnly = test::Id3v2Tag({test::TextFrame("TSSE", Id3v2Encoding::Latin1, {"Lavf59.27.100"})});
  test::WriteFile(path, encoderOnly + QByteArray(1000, 'x'));
  line_.BuildInfoText(QFile::encodeName(path), 61);
  EXPECT_EQ(line_.ComposedText(), kNoTag);
}

TEST_F(InfoLineTest, EachStepMovesOneCharacterToTheEndAndAsksForAPaint) {
  line_.BuildInfoText("/no/such/file.mp3", 0);
  const QString start = line_.InfoText();
  // Created after the text is built, so that only the steps are counted.
  QSignalSpy repaints(&line_, &InfoLine::repaintRequested);
  // One full turn: the message is stored three times, so after 3 * 43 = 129 steps the text is back
  // at its start.
  for (int step = 1; step <= start.size(); ++step) {
    line_.IsPlayingScrollerTimer();
    ASSERT_EQ(line_.InfoText(), start.mid(step) + start.left(step)) << step;
  }
  EXPECT_EQ(repaints.size(), start.size());
  EXPECT_EQ(line_.InfoText(), start);
}

TEST_F(InfoLineTest, TheComposedTextAndRotationDescribeInfoText) {
  line_.BuildInfoText(MakeFile(test::TagBytes(Tag("A", "T", "", "", "", 126))), 5);
  const QString once = line_.ComposedText();
  EXPECT_EQ(line_.InfoText(), once.repeated(3));
  // Rotation counts within one copy, not within all three. One copy is 54 characters here, so step
  // 54 gives 0 and step 55 gives 1. The text looks the same either way because it repeats with
  // that period. The two extra steps go past the wrap.
  for (qsizetype step = 1; step <= once.size() + 2; ++step) {
    line_.IsPlayingScrollerTimer();
    const qsizetype r = step % once.size();
    ASSERT_EQ(line_.Rotation(), r) << step;
    ASSERT_EQ(line_.InfoText(), once.mid(r) + once + once + once.left(r)) << step;
  }
  line_.BuildInfoText("/no/such/file.mp3", 0);
  EXPECT_EQ(line_.ComposedText(), kNoTag);
  EXPECT_EQ(line_.Rotation(), 0);
  // Clearing has to reset both values, as painting relies on them to describe InfoText.
  line_.ClearText();
  EXPECT_TRUE(line_.ComposedText().isEmpty());
  EXPECT_EQ(line_.Rotation(), 0);
}

TEST_F(InfoLineTest, BuildInfoTextRestartsFromTheFirstCharacter) {
  line_.BuildInfoText("/no/such/file.mp3", 0);
  const QString start = line_.InfoText();
  for (int i = 0; i < 5; ++i) line_.IsPlayingScrollerTimer();
  line_.BuildInfoText("/no/such/file.mp3", 0);
  EXPECT_EQ(line_.InfoText(), start);
}

TEST(RotateByOneCharacter, KeepsSurrogatePairsWhole) {
  // The note takes two UTF-16 units, and moving one alone would leave two broken halves. Its
  // literal is split before "ab" because those letters would otherwise be read as part of the hex
  // escape.
  const struct {
    QString in, out;
  } cases[] = {
      {QString::fromUtf8("\xF0\x9F\x8E\xB5" "ab"), QString::fromUtf8("ab\xF0\x9F\x8E\xB5")},
      {QStringLiteral("abc"), QStringLiteral("bca")},
      {QStringLiteral("a"), QStringLiteral("a")},
      {QString(), QString()},
  };
  // Copied by value, since the rotation changes the string in place.
  for (auto c : cases) {
    RotateByOneCharacter(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST_F(InfoLineTest, AHiddenBoxStopsTheScrollerAndKeepsTheText) {
  bool visible = true;
  line_.SetVisibilityProbe([&] { return visible; });
  line_.BuildInfoText("/no/such/file.mp3", 0);
  line_.StartScroller();
  ASSERT_TRUE(line_.ScrollerRunning());
  QSignalSpy repaints(&line_, &InfoLine::repaintRequested);
  visible = false;
  const QString before = line_.InfoText();
  // Called by hand instead of waiting for the timer. The step must look at the probe first: it
  // stops the scroller and returns without moving the text or asking for a paint.
  line_.IsPlayingScrollerTimer();
  EXPECT_FALSE(line_.ScrollerRunning());
  EXPECT_EQ(line_.InfoText(), before);
  EXPECT_EQ(repaints.size(), 0);
}

TEST_F(InfoLineTest, TheScrollerStepsOnItsOwn) {
  line_.BuildInfoText("/no/such/file.mp3", 0);
  const QString start = line_.InfoText();
  QSignalSpy repaints(&line_, &InfoLine::repaintRequested);
  line_.StartScroller();
  // Waiting runs the event loop, without which the timer could not fire. It ends at the first
  // signal, or fails after five seconds.
  ASSERT_TRUE(repaints.wait(5000));
  EXPECT_NE(line_.InfoText(), start);
  line_.StopScroller();
  EXPECT_FALSE(line_.ScrollerRunning());
}

TEST_F(InfoLineTest, ClearTextEmptiesAndAsksForThePaintOfTheStoppedState) {
  line_.BuildInfoText("/no/such/file.mp3", 0);
  QSignalSpy repaints(&line_, &InfoLine::repaintRequested);
  QSignalSpy clears(&line_, &InfoLine::clearRequested);
  line_.ClearText();
  EXPECT_TRUE(line_.InfoText().isEmpty());
  // The stopped state has to be painted too, so clearing asks for a paint itself.
  EXPECT_EQ(repaints.size(), 1);
  line_.IsPlayingScrollerTimer();  // a step on an empty text only paints
  EXPECT_TRUE(line_.InfoText().isEmpty());
  EXPECT_EQ(repaints.size(), 2);
  line_.ClearInfoView();
  EXPECT_EQ(clears.size(), 1);
}

}  // namespace
}  // namespace zefo
