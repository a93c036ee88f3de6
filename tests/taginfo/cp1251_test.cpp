// SPDX-License-Identifier: GPL-3.0-or-later
#include "python_runner.h"
#include "tags/cp1251.h"

#include <gtest/gtest.h>

#include <QList>

namespace zefo {
namespace {

// Python's own code page tables: for each byte, its character (-1 when the
// page has none) and the byte of its upper-case form (the byte itself when
// that form is outside the page).
struct PythonPage {
  QList<int> chars;
  QList<int> upper;
};

PythonPage ReadPythonPage() {
  const QByteArray out = test::RunPython(R"(
for b in range(256):
    try:
        c = bytes([b]).decode('cp1251')
    except UnicodeDecodeError:
        print(-1, b)
        continue
    try:
        u = c.upper().encode('cp1251')
        u = u[0] if len(u) == 1 else b
    except UnicodeEncodeError:
        u = b
    print(ord(c), u)
)");
  PythonPage page;
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 2) continue;
    page.chars.append(parts[0].toInt());
    page.upper.append(parts[1].toInt());
  }
  return page;
}

TEST(Cp1251, EveryByteDecodesAndEncodesLikePythonsCodePage) {
  const PythonPage page = ReadPythonPage();
  ASSERT_EQ(page.chars.size(), 256);
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const QString decoded = cp1251::Decode(QByteArrayView(&byte, 1));
    ASSERT_EQ(decoded.size(), 1);
    if (page.chars[b] < 0) {
      // The one byte the page leaves unassigned stands for its C1 control
      // and comes back as itself.
      EXPECT_EQ(b, 0x98);
      EXPECT_EQ(decoded[0].unicode(), 0x0098) << "byte " << b;
      EXPECT_EQ(cp1251::ByteOf(0x0098), b);
      EXPECT_EQ(cp1251::Encode(decoded), QByteArray(1, byte));
      continue;
    }
    EXPECT_EQ(decoded[0].unicode(), page.chars[b]) << "byte " << b;
    EXPECT_EQ(cp1251::ByteOf(static_cast<char32_t>(page.chars[b])), b);
    EXPECT_EQ(cp1251::Encode(decoded), QByteArray(1, byte)) << "byte " << b;
  }
}

TEST(Cp1251, UpperMatchesUnicodeUpperCasingWithinThePage) {
  const PythonPage page = ReadPythonPage();
  ASSERT_EQ(page.upper.size(), 256);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(cp1251::Upper(static_cast<unsigned char>(b)), page.upper[b]) << "byte " << b;
}

TEST(Cp1251, UpperOfChosenBytes) {
  const struct {
    unsigned char in, out;
  } cases[] = {
      {0xE0, 0xC0},  // а
      {0xFF, 0xDF},  // я
      {0xB8, 0xA8},  // ё
      {0xBF, 0xAF},  // ї
      {0xB3, 0xB2},  // і
      {0x9A, 0x8A},  // љ
      {0x83, 0x81},  // ѓ
      {0x61, 0x41},  // a
      {0x7A, 0x5A},  // z
      {0xC0, 0xC0},  // А stays
      {0xB5, 0xB5},  // micro sign: its capital (Greek Mu) is not in the page
      {0x31, 0x31},
      {0x98, 0x98},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1251::Upper(c.in), c.out) << int(c.in);
}

TEST(Cp1251, CharactersOutsideThePageEncodeAsOneQuestionMarkEach) {
  const struct {
    QString text;
    QByteArray bytes;
  } cases[] = {
      {QStringLiteral("Ёжик"), QByteArray("\xA8\xE6\xE8\xEA")},
      {QStringLiteral("€№"), QByteArray("\x88\xB9")},
      {QStringLiteral("äß中"), QByteArray("???")},
      {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), QByteArray("a?b")},  // one surrogate pair
      {QString(QChar(0xD800)) + 'x', QByteArray("?x")},                 // a lone surrogate
      {QString(), QByteArray()},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1251::Encode(c.text), c.bytes) << c.text.toStdString();
  EXPECT_EQ(cp1251::ByteOf(U'\U0001F600'), -1);
  EXPECT_EQ(cp1251::ByteOf(0xFFFD), -1);
}

TEST(Cp1251, DecodeKeepsZeroBytesAndLength) {
  EXPECT_EQ(cp1251::Decode(QByteArrayView("a\0\xC0", 3)), QString::fromUtf8("a\0А", 4));
}

}  // namespace
}  // namespace zefo
