// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/conversions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace zefo {
namespace {

// Checks how setting texts become 32-bit numbers and flags, how numbers and flags are written
// back, and how seconds are shown as a time. The table of texts feeds one parameterized test,
// which checks the number and the flag read from the same text. Further tests send written values
// back through the parser.
struct IntCase {
  const char* text;
  std::int32_t value;
};

// Names the case in test lists: blanks as "_", other bytes but letters and digits in hex.
void PrintTo(const IntCase& c, std::ostream* os) {
  std::string name = "text_";
  for (const char* p = c.text; *p != '\0'; ++p) {
    // Without the cast, a byte above 127 could be negative, which std::isalnum does not allow and
    // which would give a wrong index into kHex.
    const unsigned char b = static_cast<unsigned char>(*p);
    if (std::isalnum(b) || b == '+' || b == '-' || b == '$') {
      name += static_cast<char>(b);
    } else if (b == ' ') {
      name += '_';
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      // Two hex digits after a percent sign: the tab in "\t5" has the value 9, so the name becomes
      // "text_%095".
      name += {'%', kHex[b >> 4], kHex[b & 15]};
    }
  }
  *os << name;
}

class StrToIntZTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntZTest, ParsesAsTheStoreExpects) {
  const IntCase& c = GetParam();
  const QString text = QString::fromUtf8(c.text);
  EXPECT_EQ(StrToIntZ(text), c.value) << '"' << c.text << '"';
  // The flag follows the number: anything but zero is true, and a text that does not parse counts
  // as zero and so as false.
  EXPECT_EQ(StrToBool01(text), c.value != 0) << '"' << c.text << '"';
}

// Blanks may come before the number but not after it, and one wrong character makes the whole text
// 0. The range is judged on the signed value: "$80000000" is 2147483648, one too many, while
// "-$80000000" is the smallest number and is accepted. Leading zeros do not count as overflow,
// however many digits there are.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntZTest,
    ::testing::Values(
        IntCase{"12", 12}, IntCase{" 12", 12}, IntCase{"   12", 12}, IntCase{"12 ", 0},
        IntCase{"-7", -7}, IntCase{"+7", 7}, IntCase{"007", 7}, IntCase{"0", 0},
        IntCase{"$10", 16}, IntCase{"$ff", 255}, IntCase{"$FF", 255}, IntCase{"0x1A", 26},
        IntCase{"0X1a", 26}, IntCase{"-$10", -16}, IntCase{" -0x10", -16}, IntCase{"+$7F", 127},
        IntCase{"$", 0}, IntCase{"0x", 0}, IntCase{"$G", 0}, IntCase{"0x1G", 0}, IntCase{"x10", 0},
        IntCase{"", 0}, IntCase{" ", 0}, IntCase{"-", 0}, IntCase{"+", 0}, IntCase{"- 5", 0},
        IntCase{"abc", 0}, IntCase{"yes", 0}, IntCase{"true", 0}, IntCase{"1.5", 0},
        IntCase{"1e3", 0}, IntCase{"\t5", 0}, IntCase{"5\n", 0}, IntCase{"١٢", 0},
        IntCase{"2147483647", 2147483647}, IntCase{"2147483648", 0},
        IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
        IntCase{"-2147483649", 0}, IntCase{"99999999999999999999", 0},
        IntCase{"$7FFFFFFF", 2147483647}, IntCase{"$80000000", 0},
        IntCase{"-$80000000", std::numeric_limits<std::int32_t>::min()},
        IntCase{"0000000000000000000042", 42}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(Conversions, IntToStrSWritesPlainDecimal) {
  EXPECT_EQ(IntToStrS(0), "0");
  EXPECT_EQ(IntToStrS(222), "222");
  EXPECT_EQ(IntToStrS(-15), "-15");
  EXPECT_EQ(IntToStrS(std::numeric_limits<std::int32_t>::max()), "2147483647");
  EXPECT_EQ(IntToStrS(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(Conversions, NumbersSurviveTheRoundTrip) {
  // The smallest number is written as a subtraction because 2147483648 does not fit an int. As one
  // literal it would have a wider type, and the list would no longer have a single element type.
  for (std::int32_t n : {0, 1, -1, 100, 238, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(StrToIntZ(IntToStrS(n)), n);
  }
}

TEST(Conversions, FlagsAreOneAndZero) {
  EXPECT_EQ(BoolToStr01(true), "1");
  EXPECT_EQ(BoolToStr01(false), "0");
  EXPECT_TRUE(StrToBool01(BoolToStr01(true)));
  EXPECT_FALSE(StrToBool01(BoolToStr01(false)));
  EXPECT_TRUE(StrToBool01("2"));
  EXPECT_TRUE(StrToBool01("-1"));
}

TEST(FormatTime, MinutesAndSecondsWithTwoDigitsAtLeast) {
  // Minutes are not carried into hours: 36061 seconds are 601 minutes and 1 second, hence
  // "601:01".
  const std::pair<std::int64_t, const char*> cases[] = {{0, "00:00"},    {59, "00:59"}, {60, "01:00"},
                                                        {65, "01:05"},   {3599, "59:59"}, {6000, "100:00"},
                                                        {36061, "601:01"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatTime(seconds), text) << seconds;
}

}  // namespace
}  // namespace zefo
