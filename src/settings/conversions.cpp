// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/conversions.h"

#include <limits>
#include <optional>

namespace zefo {
namespace {

// Converts integers, flags and second counts to text, and text back to integers and flags. Both
// readers go through ParseInt32, which rejects a malformed or out-of-range text as a whole, and
// both then fall back to 0, so a caller cannot tell a bad text from a stored zero.
int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  // 99 exceeds both bases, so a character that is no digit fails the test below, just as 'a' (10)
  // does in base 10.
  int v = 99;
  if (u >= u'0' && u <= u'9') v = u - u'0';
  else if (u >= u'a' && u <= u'f') v = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F') v = u - u'A' + 10;
  return v < base ? v : -1;
}

// Leading blanks, a sign, then decimal digits or "$"/"0x"/"0X" and hexadecimal
// digits, and nothing after them.
std::optional<std::int32_t> ParseInt32(QStringView s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // No digits are left after the blanks, sign or prefix: "", "-" and "0x" all end here.
  if (i == s.size()) return std::nullopt;
  // The negative side reaches one further: "-2147483648" parses, "2147483648" does not.
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::int64_t{std::numeric_limits<std::int32_t>::max()};
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const int digit = DigitValue(s[i], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Testing after every digit keeps magnitude within 32-bit range before the next
    // multiplication, so even a very long text cannot overflow 64 bits.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

QString IntToStrS(std::int32_t n) { return QString::number(n); }

std::int32_t StrToIntZ(const QString& text) { return ParseInt32(text).value_or(0); }

QString BoolToStr01(bool flag) { return flag ? QStringLiteral("1") : QStringLiteral("0"); }

bool StrToBool01(const QString& text) { return ParseInt32(text).value_or(0) != 0; }

QString FormatTime(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  const std::int64_t rest = seconds % 60;
  return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

}  // namespace zefo
