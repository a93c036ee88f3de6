// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/engine_lifecycle.h"
#include "playback/segment_loop.h"
#include "playback/transport_advance.h"

#include <gtest/gtest.h>

#include <vector>

namespace zefo {
namespace {

using Action = NextEntry::Action;

// Tests the playback decisions that are plain functions of numbers: which entry follows a finished
// track, the random draw behind it, the buffer length, and the segment proposal and loop. No
// engine, stream or playlist is started, so the inputs of a table row settle its result. Random
// functions take their generator from the test, which seeds it with a constant. An AdvanceCase is
// one row for ChooseNextEntry; its wantIndex counts only when Play is wanted, and the rows that
// stop carry -1 there.
struct AdvanceCase {
  const char* name;
  int count, selected;
  bool mixPL, autoRepeat;
  Action want;
  int wantIndex;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in a failure,
// instead of the bytes of the struct.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class EndOfTrackChoice : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(EndOfTrackChoice, FollowsOrderRepeatAndRandom) {
  const AdvanceCase& c = GetParam();
  // No row depends on what is drawn: the random rows have at most one other entry to take, such as
  // index 0 when 1 of 2 is selected.
  std::mt19937 random(7);
  const NextEntry next = ChooseNextEntry(c.count, c.selected, c.mixPL, c.autoRepeat, random);
  EXPECT_EQ(next.action, c.want);
  if (c.want == Action::Play) {
    EXPECT_EQ(next.index, c.wantIndex);
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. A selection of -1 means none: it stops like the last entry does, and with
// repeat it starts at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfTrackChoice,
    ::testing::Values(AdvanceCase{"empty", 0, -1, false, false, Action::Stop, -1},
                      AdvanceCase{"empty_even_with_repeat_and_random", 0, -1, true, true, Action::Stop, -1},
                      AdvanceCase{"in_order_next", 3, 0, false, false, Action::Play, 1},
                      AdvanceCase{"in_order_before_last", 3, 1, false, true, Action::Play, 2},
                      AdvanceCase{"last_stops", 3, 2, false, false, Action::Stop, -1},
                      AdvanceCase{"last_wraps_with_repeat", 3, 2, false, true, Action::Play, 0},
                      AdvanceCase{"no_selection_stops", 3, -1, false, false, Action::Stop, -1},
                      AdvanceCase{"no_selection_wraps_with_repeat", 3, -1, false, true, Action::Play, 0},
                      AdvanceCase{"single_random_repeat_replays", 1, 0, true, true, Action::Play, 0},
                      AdvanceCase{"single_random_alone_stops", 1, 0, true, false, Action::Stop, -1},
                      AdvanceCase{"two_random_takes_the_other", 2, 1, true, false, Action::Play, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DrawOtherIndex, NeverTheCurrentEntryAndUniformOverTheOthers) {
  std::mt19937 random(12345);
  constexpr int kCount = 5;
  constexpr int kCurrent = 2;
  constexpr int kDraws = 40000;
  std::vector<int> seen(kCount, 0);
  for (int i = 0; i < kDraws; ++i) ++seen[DrawOtherIndex(random, kCount, kCurrent)];
  EXPECT_EQ(seen[kCurrent], 0);
  // 40000 draws over the 4 other indexes give 10000 each. The 5 % margin allows 500 either way,
  // more than five standard deviations (about 87), so an even draw fits easily and a skewed one
  // does not.
  const double expected = kDraws / (kCount - 1.0);
  for (int i = 0; i < kCount; ++i) {
    if (i == kCurrent) continue;
    EXPECT_NEAR(seen[i], expected, expected * 0.05) << "index " << i;
  }
}

TEST(DrawOtherIndex, AnyIndexWhenNothingIsSelected) {
  std::mt19937 random(1);
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 3000; ++i) ++seen[DrawOtherIndex(random, 3, -1)];
  // Each of the three indexes should come up about 1000 times; 800 leaves room for chance.
  for (int n : seen) EXPECT_GT(n, 800);
}

TEST(BufferLength, PositionsOneToTenElseFour) {
  // Each step is worth 500 ms, so position 7 gives 3500. Values outside 1 to 10 are not clamped to
  // the nearer end: 11 gives 2000, not 5000.
  const std::vector<std::pair<int, int>> cases = {{1, 500}, {4, 2000}, {7, 3500}, {10, 5000},
                                                  {0, 2000}, {11, 2000}, {-3, 2000}};
  for (const auto& [position, ms] : cases) EXPECT_EQ(BufferLengthMs(position), ms) << "position " << position;
}

TEST(SegmentProposal, FromThePausedSecondToTheEnd) {
  const SegmentProposal p = ProposeSegment(200, 37);
  EXPECT_TRUE(p.onOff);
  EXPECT_EQ(p.firstMaximum, 200);
  EXPECT_EQ(p.first, 37);
  // What is left after the paused second is both the proposed length and its upper limit: 200 - 37
  // = 163.
  EXPECT_EQ(p.lifeMaximum, 163);
  EXPECT_EQ(p.life, 163);
}

struct LoopCase {
  int s;
  double first, life;
  int wantPosition;
  bool wantSeek;
};

TEST(SegmentLoopStep, JumpsBackOnlyStrictlyPastFirstPlusLife) {
  const std::vector<LoopCase> cases = {
      {15, 10, 5, 15, false},   // at the end of the segment: stays
      {16, 10, 5, 10, true},    // first second past it: back to First
      {40, 10, 5, 10, true},
      {3, 10, 5, 3, false},     // before the segment: just follows
      {16, 10.7, 5, 10, true},     // past 15.7: back to the truncated First
      {16, 10.7, 5.5, 16, false},  // not past 16.2
      {17, 10.7, 5.5, 10, true},
      {-1, 0, 0, -1, false},      // no stream: the bar clamps it
  };
  for (const LoopCase& c : cases) {
    const SegmentStep step = LoopStep(c.s, {c.first, c.life});
    EXPECT_EQ(step.seek, c.wantSeek) << "s " << c.s << " first " << c.first << " life " << c.life;
    // Without a jump the position must be the second that went in, so wantPosition is read only
    // for rows that seek.
    EXPECT_EQ(step.position, c.wantSeek ? c.wantPosition : c.s) << "s " << c.s;
  }
}

}  // namespace
}  // namespace zefo
