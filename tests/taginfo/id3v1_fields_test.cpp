// SPDX-License-Identifier: GPL-3.0-or-later
#include "tag_builder.h"
#include "tags/cp1251.h"
#include "tags/id3v1.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstddef>
#include <cstring>

namespace zefo {
namespace {

using test::PutRaw;

// Checks the tag record in memory: where its fields lie, how text and years go into fixed-width
// fields and come back, and what the genre table holds. The tests that write fill the field or
// record with a known byte first and then compare all of it, so a byte wrongly touched or wrongly
// left alone shows up. No file is involved.
TEST(ID3v1Layout, FieldsLieAtTheirOffsets) {
  EXPECT_EQ(offsetof(ID3v1Tag, Header), 0u);
  EXPECT_EQ(offsetof(ID3v1Tag, Title), 3u);
  EXPECT_EQ(offsetof(ID3v1Tag, Artist), 33u);
  EXPECT_EQ(offsetof(ID3v1Tag, Album), 63u);
  EXPECT_EQ(offsetof(ID3v1Tag, Year), 93u);
  EXPECT_EQ(offsetof(ID3v1Tag, Comment), 97u);
  EXPECT_EQ(offsetof(ID3v1Tag, Genre), 127u);
}

// The 0x55 fill shows that BlankTag sets all 3 + 124 + 1 = 128 bytes itself and does not rely on
// what was there.
TEST(ID3v1Layout, BlankTagIsMarkerZerosAndUnknownGenre) {
  ID3v1Tag tag;
  std::memset(&tag, 0x55, sizeof tag);
  BlankTag(tag);
  const QByteArray expected = QByteArray("TAG") + QByteArray(124, '\0') + QByteArray(1, char(126));
  EXPECT_EQ(test::TagBytes(tag), expected);
}

// The text ends at the first zero, and only then are trailing spaces dropped: "a \0b   " is cut to
// "a " and gives "a". Leading spaces and tabs stay.
TEST(TagText, CutsAtZeroAndTrailingBlanks) {
  const struct {
    QByteArray raw;
    QString text;
  } cases[] = {
      {QByteArray("Rock") + QByteArray(26, ' '), QStringLiteral("Rock")},
      {QByteArray(30, 'x'), QString(30, 'x')},
      {QByteArray("   \0more", 8), QString()},
      {QByteArray(" lead  "), QStringLiteral(" lead")},
      {QByteArray("tab\t"), QStringLiteral("tab\t")},
      {QByteArray("a \0b   ", 7), QStringLiteral("a")},
      {QByteArray("\xCA\xE8\xED\xEE \xB8\xEB\xEA\xE0"), QStringLiteral("Кино ёлка")},
      {QByteArray(30, ' '), QString()},
      {QByteArray(), QString()},
  };
  for (const auto& c : cases) {
    TagTextField field;
    PutRaw(field, c.raw);
    EXPECT_EQ(TagText(field), c.text) << c.raw.toStdString();
  }
}

// PutTagText writes at most 30 encoded bytes and adds neither padding nor a zero, so a shorter
// text leaves old bytes behind it. Callers that want a clean field blank the tag first.
TEST(PutTagText, StoresThirtyBytesAndLeavesTheRestOfTheField) {
  const QString thirtyOne = QStringLiteral("Абвгдеёжзийклмнопрстуфхцчшщъыьэ");  // 31 letters
  ASSERT_EQ(thirtyOne.size(), 31);
  const struct {
    QString text;
    QByteArray field;  // before: 30 times 'Z'
  } cases[] = {
      {QStringLiteral("abc"), QByteArray("abc") + QByteArray(27, 'Z')},
      {QString(31, 'q'), QByteArray(30, 'q')},
      {thirtyOne, cp1251::Encode(thirtyOne.left(30))},
      {QString::fromUtf8("\xF0\x9F\x98\x80z"), QByteArray("?z") + QByteArray(28, 'Z')},
      {QString(), QByteArray(30, 'Z')},
  };
  for (const auto& c : cases) {
    TagTextField field;
    std::memset(field, 'Z', sizeof field);
    PutTagText(c.text, field);
    EXPECT_EQ(QByteArray(field, sizeof field), c.field) << c.text.toStdString();
  }
}

// A text of 30 characters fills the field with no room for a terminator, so TagText has to stop at
// the field's end and not run on into Artist.
TEST(PutTagText, ThirtyCharactersReadBackWithoutAZero) {
  const QString text = QStringLiteral("Ёжик в тумане и другие сказки");
  ASSERT_EQ(text.size(), 29);
  const QString full = text + QStringLiteral("!");
  ID3v1Tag tag;
  BlankTag(tag);
  PutTagText(full, tag.Title);
  EXPECT_EQ(TagText(tag.Title), full);
  EXPECT_EQ(tag.Artist[0], '\0');  // nothing spilled into the next field
}

// All the text before the zero has to be a number: "204 " gives 0 because of its blank, while
// "1\0" followed by "99" gives 1. A minus sign is accepted.
TEST(TagYear, ReadsTheTextUpToTheFirstZero) {
  const struct {
    QByteArray raw;
    std::int32_t year;
  } cases[] = {
      {"2004", 2004}, {"1999", 1999}, {QByteArray("99\0\0", 4), 99}, {QByteArray(4, '\0'), 0},
      {"abcd", 0},    {"204 ", 0},    {"0000", 0},                   {QByteArray("-5\0\0", 4), -5},
      {"    ", 0},    {QByteArray("1\0" "99", 4), 1},
  };
  for (const auto& c : cases) {
    TagYearField field;
    PutRaw(field, c.raw);
    EXPECT_EQ(TagYear(field), c.year) << c.raw.toStdString();
  }
}

// Unlike PutTagText this overwrites the whole field. The sign takes one of the four places, so
// -1234 is stored as "-123" and reads back as -123. Year 0 is stored as four zero bytes, not as
// the digit.
TEST(PutTagYear, WritesTheFirstFourCharactersThenZeros) {
  const struct {
    std::int32_t year;
    QByteArray field;
    std::int32_t readBack;
  } cases[] = {
      {2005, "2005", 2005},
      {12345, "1234", 1234},
      {0, QByteArray("0\0\0\0", 4), 0},
      {-5, QByteArray("-5\0\0", 4), -5},
      {-1234, "-123", -123},
      {7, QByteArray("7\0\0\0", 4), 7},
  };
  for (const auto& c : cases) {
    TagYearField field;
    std::memset(field, 'Z', sizeof field);
    PutTagYear(c.year, field);
    EXPECT_EQ(QByteArray(field, sizeof field), c.field) << c.year;
    EXPECT_EQ(TagYear(field), c.readBack) << c.year;
  }
}

// With 127 entries the last valid index is 126, the genre byte that BlankTag stores.
TEST(Genres, TableEndsAndSpellings) {
  EXPECT_EQ(Genres.size(), 127u);
  EXPECT_EQ(Genres[0], QStringLiteral("Блюз"));
  EXPECT_EQ(Genres[17], QStringLiteral("Рок"));
  EXPECT_EQ(Genres[50], QStringLiteral("Тёмная волна"));
  EXPECT_EQ(Genres[78], QStringLiteral("Рок'н'ролл"));
  EXPECT_EQ(Genres[98], QStringLiteral("Легкий"));
  EXPECT_EQ(Genres[125], QStringLiteral("Дэнс-халл"));
  EXPECT_EQ(Genres[kUnknownGenre], QStringLiteral("Неопознанный"));
}

TEST(Genres, NamesAreDistinctAndFitTheCodePage) {
  QSet<QString> seen;
  for (const QString& name : Genres) {
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(seen.contains(name)) << name.toStdString();
    seen.insert(name);
    // Encode puts '?' for a character the code page lacks, so a '?' here means the name could not
    // be stored as spelled.
    EXPECT_FALSE(cp1251::Encode(name).contains('?')) << name.toStdString();
  }
}

}  // namespace
}  // namespace zefo
