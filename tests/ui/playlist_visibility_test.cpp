// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/playlist_visibility.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zefo {
namespace {

// Table-driven checks of the arithmetic in TogglePlaylistArea: each case pairs one input with the
// whole expected result, and a single parameterised test compares them field by field. Hiding the
// list shortens the window and lowers its top by the same amount, and showing reverses this, so
// the bottom edge stays put unless the top is held at 5.
struct Case {
  const char* what;
  // In the table this reads as top, width and height, then client height, panel height, whether
  // the list is visible now and whether it is wanted.
  PlaylistToggle in;
  PlaylistToggleResult out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// failures then name the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The design window: 300 x 247 outside, a 201-pixel client area with the
// 71-pixel tool panel, so the list's area is 130.
constexpr int kCH = 201;
constexpr int kPan = 71;

class PlaylistVisibility : public testing::TestWithParam<Case> {};

TEST_P(PlaylistVisibility, MovesAndResizesTheWindow) {
  const Case& c = GetParam();
  const PlaylistToggleResult got = TogglePlaylistArea(c.in);
  EXPECT_EQ(got.window.top, c.out.window.top) << c.what;
  EXPECT_EQ(got.window.width, c.out.window.width) << c.what;
  EXPECT_EQ(got.window.height, c.out.window.height) << c.what;
  EXPECT_EQ(got.listVisible, c.out.listVisible) << c.what;
  EXPECT_EQ(got.listTop, c.out.listTop) << c.what;
  EXPECT_EQ(got.listHeight, c.out.listHeight) << c.what;
}

// Hiding takes away client height minus panel height: 201 - 71 = 130, so top 300 becomes 430 and
// height 247 becomes 117. Showing a hidden list uses 134; from top 138 that would give 4, which is
// held at 5 while the height still grows to 251. A visible list shown again uses 301 - 71 = 230.
// With a client area of 50 the difference is -21, so hiding moves the top up by 21 and adds 21 to
// the height.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistVisibility,
    testing::Values(
        Case{"hiding the design window gives up the list's area and keeps the panel in place",
             {{300, 300, 247}, kCH, kPan, true, false},
             {{430, 300, 117}, false, -200, 100}},
        Case{"hiding a wide window makes it 300 wide",
             {{40, 640, 500}, 454, kPan, true, false},
             {{423, 300, 117}, false, -200, 100}},
        Case{"showing grows the window by 134 and moves it up by 134",
             {{430, 300, 117}, kCH - 130, kPan, false, true},
             {{296, 300, 251}, true, 0, std::nullopt}},
        Case{"showing keeps the width the window has",
             {{430, 420, 117}, kCH - 130, kPan, false, true},
             {{296, 420, 251}, true, 0, std::nullopt}},
        Case{"a top of 139 moves up to 5", {{139, 300, 117}, 71, kPan, false, true}, {{5, 300, 251}, true, 0, std::nullopt}},
        Case{"a top of 140 moves up to 6", {{140, 300, 117}, 71, kPan, false, true}, {{6, 300, 251}, true, 0, std::nullopt}},
        Case{"a top below 139 goes to 5", {{138, 300, 117}, 71, kPan, false, true}, {{5, 300, 251}, true, 0, std::nullopt}},
        Case{"a top above the screen goes to 5", {{-60, 300, 117}, 71, kPan, false, true}, {{5, 300, 251}, true, 0, std::nullopt}},
        Case{"showing a list that is visible adds what it holds",
             {{400, 300, 347}, 301, kPan, true, true},
             {{170, 300, 577}, true, 0, std::nullopt}},
        Case{"a window shorter than its panel grows when the list goes",
             {{200, 300, 100}, 50, kPan, true, false},
             {{179, 300, 121}, false, -200, 100}}));

}  // namespace
}  // namespace zefo
