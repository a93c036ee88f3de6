// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/track_bar.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSignalSpy>

namespace zefo {
namespace {

// Checks how a track bar keeps its position and maximum within range and which changes it signals.
// Each table row sets up a bar, makes one setter call and gives the resulting values and the
// positions signalled; the separate tests cover construction and the enabled and slider flags.
struct TrackBarCase {
  const char* name;
  int minimum, maximum, position;  // the bar before the call
  enum { Position, Maximum } what;
  int value;
  int wantPosition, wantMaximum;
  QList<int> wantChanges;  // positionChanged values, in order
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const TrackBarCase& c, std::ostream* os) { *os << c.name; }

class TrackBarRules : public ::testing::TestWithParam<TrackBarCase> {};

TEST_P(TrackBarRules, HoldsTheRangeAndReportsEveryStoredChange) {
  const TrackBarCase& c = GetParam();
  TrackBar bar(c.minimum, c.maximum, c.position);
  // Attached after construction, so only signals from the one call under test are recorded.
  QSignalSpy changes(&bar, &TrackBar::positionChanged);
  if (c.what == TrackBarCase::Position) {
    bar.SetPosition(c.value);
  } else {
    bar.SetMaximum(c.value);
  }
  EXPECT_EQ(bar.Position(), c.wantPosition);
  EXPECT_EQ(bar.Maximum(), c.wantMaximum);
  QList<int> seen;
  for (const QList<QVariant>& args : changes) seen.append(args.at(0).toInt());
  EXPECT_EQ(seen, c.wantChanges);
}

// Signals follow the stored value, not the requested one: 250 on a 0 to 100 bar reports 100, while
// 101 on a bar already at 100 reports nothing. Lowering the maximum to 3 with the position at 8
// pulls the position to 3 and reports it once.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackBarRules,
    ::testing::Values(
        TrackBarCase{"inside", 0, 100, 0, TrackBarCase::Position, 30, 30, 100, {30}},
        TrackBarCase{"same_value", 0, 100, 30, TrackBarCase::Position, 30, 30, 100, {}},
        TrackBarCase{"above_max_clamped", 0, 100, 30, TrackBarCase::Position, 250, 100, 100, {100}},
        TrackBarCase{"above_max_at_max", 0, 100, 100, TrackBarCase::Position, 101, 100, 100, {}},
        TrackBarCase{"below_min_clamped", 0, 100, 30, TrackBarCase::Position, -5, 0, 100, {0}},
        TrackBarCase{"below_min_at_min", 1, 10, 1, TrackBarCase::Position, 0, 1, 10, {}},
        TrackBarCase{"max_below_min_ignored", 0, 10, 5, TrackBarCase::Maximum, -1, 5, 10, {}},
        TrackBarCase{"max_below_position_pulls", 0, 10, 8, TrackBarCase::Maximum, 3, 3, 3, {3}},
        TrackBarCase{"max_at_min_pulls_to_min", 0, 10, 8, TrackBarCase::Maximum, 0, 0, 0, {0}},
        TrackBarCase{"max_above_position_keeps", 0, 10, 8, TrackBarCase::Maximum, 300, 8, 300, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TrackBar, ConstructionHoldsPositionAndMaximumToTheRange) {
  TrackBar bar(0, 100, 250);
  EXPECT_EQ(bar.Position(), 100);
  // The maximum 2 lies below the minimum 5 and is raised to 5; the position 0 then has only 5 left
  // to take.
  TrackBar inverted(5, 2, 0);
  EXPECT_EQ(inverted.Maximum(), 5);
  EXPECT_EQ(inverted.Position(), 5);
}

TEST(TrackBar, EnabledAndSliderShownReportOnlyChanges) {
  TrackBar bar(0, 10, 0);
  QSignalSpy enabled(&bar, &TrackBar::enabledChanged);
  QSignalSpy shown(&bar, &TrackBar::sliderVisibleChanged);
  // A new bar is already enabled with its slider shown, so setting both to true must stay silent.
  bar.SetEnabled(true);
  bar.SetSliderVisible(true);
  EXPECT_EQ(enabled.count(), 0);
  EXPECT_EQ(shown.count(), 0);
  bar.SetEnabled(false);
  bar.SetSliderVisible(false);
  EXPECT_FALSE(bar.Enabled());
  EXPECT_FALSE(bar.SliderVisible());
  EXPECT_EQ(enabled.count(), 1);
  EXPECT_EQ(shown.count(), 1);
}

}  // namespace
}  // namespace zefo
