// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/cp1251.h"

#include <QChar>
#include <QList>

#include <array>

namespace zefo::cp1251 {
namespace {

// 0xC0..0xFF are U+0410..U+044F in order. 0x98 has no character; it stands
// for the C1 control U+0098, as in the web's windows-1251, so that a tag
// holding it reads and writes back unchanged.
constexpr char16_t kUnassigned = 0x0098;
// Bytes 0x80..0xBF, indexed by the byte less 0x80: 0xA8 is entry 40, U+0401. ByteOf searches the
// same table backwards, so an entry used twice would break the round trip for the later byte.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    kUnassigned, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
constexpr char16_t kCyrillicA = 0x0410;
constexpr char16_t kCyrillicYa = 0x044F;

constexpr char16_t CharOf(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kHigh[byte - 0x80];
  return static_cast<char16_t>(kCyrillicA + (byte - 0xC0));
}

std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    // The upper case is looked up in Unicode and then mapped back: 0xB8 is U+0451, its capital
    // U+0401, so the result is 0xA8. A capital outside the code page gives -1, and the byte then
    // stays as it is: 0xB5, the micro sign, has a Greek capital.
    const int upper = ByteOf(QChar::toUpper(char32_t{CharOf(byte)}));
    table[byte] = upper < 0 ? byte : static_cast<unsigned char>(upper);
  }
  return table;
}

}  // namespace

QString Decode(QByteArrayView bytes) {
  // Each byte becomes exactly one UTF-16 unit, so the size is known beforehand and the loop fills
  // every uninitialized place.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = QChar(CharOf(static_cast<unsigned char>(c)));
  return text;
}

QByteArray Encode(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  // Going through UCS-4 makes a surrogate pair one character, so it becomes one "?" and not two.
  for (const char32_t c : QStringView(text).toUcs4()) {
    const int byte = ByteOf(c);
    bytes.append(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return bytes;
}

int ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  // The Cyrillic run needs no search: U+0430 is 0x20 past the start, giving 0xE0. The remaining
  // characters are looked for among the 64 table entries.
  if (c >= kCyrillicA && c <= kCyrillicYa) return static_cast<int>(c - kCyrillicA) + 0xC0;
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<int>(i) + 0x80;
  }
  return -1;
}

unsigned char Upper(unsigned char byte) {
  // Built on the first call and kept, so later calls, as in sorting, cost one array access.
  static const std::array<unsigned char, 256> table = MakeUpperTable();
  return table[byte];
}

}  // namespace zefo::cp1251
