// SPDX-License-Identifier: GPL-3.0-or-later
// The player window's display-free rules: the layout, the geometry repair,
// the tray animation and the window's own settings.

#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "player/player_geometry.h"
#include "player/player_layout.h"
#include "player/player_settings.h"
#include "tray/tray_animation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace zefo {
namespace {

// Compares display-free player code with worked numbers. FormResize, RepairWindowGeometry and
// PlaylistFont are called with plain values, and the two table-driven tests pass each case's name
// to EXPECT, so one failure names its row and the rest still run. TrayAnimation is stepped by hand
// for its frame order, then left to its own timer for its pace. The settings tests share the
// stored values under RegKey, which their fixture deletes and makes again before each test.
struct ResizeCase {
  const char* name;
  QSize client;
  bool plVisible;
  PlayerLayout expected;
};

// With the list shown, the panel sits at the bottom and the list ends 5 pixels above it: for a
// client 300 high, 300 - 71 = 229 is the panel's top and 224 the list's height. The panel is 21
// narrower than the client, so 400 gives 379. With the list hidden, volume bar and panel go to the
// top and the list's rectangle is left alone, even when the client is wider.
TEST(FormResize, PlacesTheListVolumeBarAndPanel) {
  // From the design layout: PL 0,0,290,126; Volu 0,130,16,71; ToolPan 20,130,271,71.
  const ResizeCase cases[] = {
      {"design client", {292, 202}, true, {QRect(0, 0, 292, 126), QRect(0, 131, 16, 71), QRect(20, 131, 271, 71)}},
      {"taller and wider", {400, 300}, true,
       {QRect(0, 0, 400, 224), QRect(0, 229, 16, 71), QRect(20, 229, 379, 71)}},
      {"list hidden", {292, 80}, false, {QRect(0, 0, 290, 126), QRect(0, 0, 16, 71), QRect(20, 0, 271, 71)}},
      {"list hidden, wider", {500, 80}, false, {QRect(0, 0, 290, 126), QRect(0, 0, 16, 71), QRect(20, 0, 479, 71)}},
  };
  for (const ResizeCase& c : cases) {
    const PlayerLayout got = FormResize(DesignLayout(), c.client, c.plVisible);
    EXPECT_EQ(got.pl, c.expected.pl) << c.name;
    EXPECT_EQ(got.volu, c.expected.volu) << c.name;
    EXPECT_EQ(got.toolPan, c.expected.toolPan) << c.name;
  }
}

TEST(FormResize, KeepsWhatTheRulesDoNotMove) {
  // A list parked out of sight while hidden stays where it was put.
  PlayerLayout parked = DesignLayout();
  // Top and height both differ from the design's list, so a result rebuilt from the design layout
  // instead of the one passed in would fail.
  parked.pl = QRect(0, -200, 290, 100);
  const PlayerLayout got = FormResize(parked, {300, 90}, false);
  EXPECT_EQ(got.pl, parked.pl);
  EXPECT_EQ(got.volu.left(), 0);
  EXPECT_EQ(got.toolPan.left(), 20);
  EXPECT_EQ(got.toolPan.height(), 71);
}

struct GeometryCase {
  const char* name;
  QRect stored;
  QRect expected;
};

// Two repairs are combined. A missing or tiny size becomes the fallback, as 40x10 becomes 300x247.
// A window out of reach is pushed inside the first screen: 9000 becomes 1280 - 320 = 960, and 4000
// down becomes 1024 - 238 = 786. A window at 3000 stays, since 200 of its 320 pixels are still on
// the second screen.
TEST(RepairWindowGeometry, BringsUnreachableWindowsBack) {
  // Together the screens span x from 0 to 3199. A window beyond the right end is nearest the
  // second screen, yet is expected on the first.
  const QList<QRect> screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
  const QSize fallback(300, 247);
  const GeometryCase cases[] = {
      {"on the primary screen", QRect(100, 100, 320, 238), QRect(100, 100, 320, 238)},
      {"on the second screen", QRect(2000, 500, 320, 238), QRect(2000, 500, 320, 238)},
      {"partly off the right edge, title reachable", QRect(3000, 10, 320, 238), QRect(3000, 10, 320, 238)},
      {"missing W and H", QRect(100, 100, 0, 0), QRect(100, 100, 300, 247)},
      {"missing everything", QRect(0, 0, 0, 0), QRect(0, 0, 300, 247)},
      {"a sliver", QRect(50, 60, 40, 10), QRect(50, 60, 300, 247)},
      {"far to the right", QRect(9000, 100, 320, 238), QRect(960, 100, 320, 238)},
      {"far to the left", QRect(-5000, 300, 320, 238), QRect(0, 300, 320, 238)},
      {"above the screens", QRect(100, -900, 320, 238), QRect(100, 0, 320, 238)},
      {"below the screens", QRect(100, 4000, 320, 238), QRect(100, 786, 320, 238)},
      {"title bar above the top", QRect(100, -25, 320, 238), QRect(100, 0, 320, 238)},
      {"screen removed since", QRect(4000, 2000, 320, 238), QRect(960, 786, 320, 238)},
  };
  for (const GeometryCase& c : cases)
    EXPECT_EQ(RepairWindowGeometry(c.stored, screens, fallback), c.expected) << c.name;
}

// With no screen to measure against, the position is kept even at -9000, while the empty size
// still takes the fallback.
TEST(RepairWindowGeometry, WithoutScreensOnlyTheSizeIsMended) {
  EXPECT_EQ(RepairWindowGeometry(QRect(-9000, 0, 0, 0), {}, QSize(300, 113)), QRect(-9000, 0, 300, 113));
}

TEST(TrayAnimation, CyclesThreeFramesFromFrameZero) {
  TrayAnimation animation;
  QSignalSpy frames(&animation, &TrayAnimation::frameChanged);
  animation.SetAnimated(true);
  EXPECT_TRUE(animation.Animated());
  EXPECT_EQ(animation.Frame(), 0);
  // No event loop runs in this test, so the animation's timer cannot add steps between these
  // calls.
  for (int expected : {1, 2, 0, 1}) {
    animation.Step();
    EXPECT_EQ(animation.Frame(), expected);
  }
  animation.SetAnimated(false);
  EXPECT_FALSE(animation.Animated());
  EXPECT_EQ(animation.Frame(), 0);
  // Four steps and the return to frame 0 at switching off make five signals; switching on while
  // already at frame 0 announces nothing. The check is fatal because last() needs a non-empty
  // list.
  ASSERT_EQ(frames.count(), 5);
  EXPECT_EQ(frames.last().at(0).toInt(), 0);
}

TEST(TrayAnimation, SwitchingOnAgainDoesNotRestart) {
  TrayAnimation animation;
  animation.SetAnimated(true);
  animation.Step();
  // Frame 1 has to survive this call; a restart would put it back to 0.
  animation.SetAnimated(true);
  EXPECT_EQ(animation.Frame(), 1);
}

TEST(TrayAnimation, RunsOnItsOwnTimer) {
  TrayAnimation animation;
  animation.SetAnimated(true);
  QSignalSpy frames(&animation, &TrayAnimation::frameChanged);
  // Three steps take about 600 ms; the bound is generous.
  QElapsedTimer clock;
  // Each wait returns at the next signal or after a second, so the loop ends soon after the third
  // frame and a stalled timer fails at the bound instead of hanging.
  clock.start();
  while (frames.count() < 3 && clock.elapsed() < 10000) frames.wait(1000);
  ASSERT_GE(frames.count(), 3);
  // The clock starts slightly after the animation does, so the measured time can fall short of
  // three full intervals; the 50 ms allow for that.
  EXPECT_GE(clock.elapsed(), 3 * TrayAnimation::kIntervalMs - 50);
}

// Deleting the key first means that a value a test does not put is really missing, whatever an
// earlier test wrote.
class PlayerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteRegKey(RegKey);
    ASSERT_TRUE(MakeRegKey(RegKey));
  }
  // The assertion returns from this helper only: a failed write is reported, but the calling test
  // goes on.
  static void Put(const QString& name, const char* text) {
    ASSERT_TRUE(WriteRegStr(RegKey, name, QString::fromUtf8(text)));
  }
};

TEST_F(PlayerSettingsTest, ReadsWhatTheCreationRestores) {
  Put(val::L, "120");
  Put(val::T, "80");
  Put(val::H, "260");
  Put(val::W, "330");
  Put(val::R, "1");
  Put(val::M, "0");
  Put(val::FNTN, "Liberation Serif");
  Put(val::FNTS, "12");
  Put(val::FNTB, "0");
  const PlayerSettings s = ReadPlayerSettings();
  // The rectangle is built as left, top, width, height, so W comes before H here although H was
  // put first.
  EXPECT_EQ(s.geometry, QRect(120, 80, 330, 260));
  EXPECT_TRUE(s.autoRepeat);
  EXPECT_FALSE(s.mixPL);
  ASSERT_TRUE(s.font.has_value());
  EXPECT_EQ(s.font->name, "Liberation Serif");
  EXPECT_EQ(s.font->pointSize, 12);
  EXPECT_FALSE(s.font->bold);
}

TEST_F(PlayerSettingsTest, MissingValuesReadAsZeroAndFalse) {
  Put(val::FNTS, "14");  // without FNTN the size is not read
  const PlayerSettings s = ReadPlayerSettings();
  // This empty size is what RepairWindowGeometry replaces with its fallback.
  EXPECT_EQ(s.geometry, QRect(0, 0, 0, 0));
  EXPECT_FALSE(s.autoRepeat);
  EXPECT_FALSE(s.mixPL);
  EXPECT_FALSE(s.font.has_value());
  EXPECT_FALSE(ReadWindowShown());
}

// Numbers are stored as signed decimal text, so a window left of the screen's edge keeps its -10,
// and flags are stored as 0 or 1.
TEST_F(PlayerSettingsTest, WritesTheDestructionValues) {
  PlayerSettings s;
  s.geometry = QRect(-10, 40, 310, 113);
  s.autoRepeat = false;
  s.mixPL = true;
  s.volume = 35;
  WritePlayerSettings(s);
  EXPECT_EQ(ReadRegStr(RegKey, val::L), "-10");
  EXPECT_EQ(ReadRegStr(RegKey, val::T), "40");
  EXPECT_EQ(ReadRegStr(RegKey, val::H), "113");
  EXPECT_EQ(ReadRegStr(RegKey, val::W), "310");
  EXPECT_EQ(ReadRegStr(RegKey, val::R), "0");
  EXPECT_EQ(ReadRegStr(RegKey, val::M), "1");
  EXPECT_EQ(ReadRegStr(RegKey, val::V), "35");
  WriteWindowShown(true);
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
  WriteWindowShown(false);
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "0");
}

TEST(PlaylistFont, AppliesTheStoredFontOrKeepsTheDesign) {
  QFont design(QStringLiteral("Tahoma"));
  design.setPixelSize(13);
  design.setBold(true);
  EXPECT_EQ(PlaylistFont(design, std::nullopt), design);

  // The design font is sized in pixels and bold; the stored setting overrides both, with a size in
  // points and a regular weight.
  const QFont regular12 = PlaylistFont(design, PlaylistFontSetting{QStringLiteral("DejaVu Serif"), 12, false});
  EXPECT_EQ(regular12.family(), "DejaVu Serif");
  EXPECT_EQ(regular12.pointSize(), 12);
  EXPECT_FALSE(regular12.bold());

  // A stored size of 0 means no size: the family changes, but the design's 13 pixels stay.
  const QFont noSize = PlaylistFont(design, PlaylistFontSetting{QStringLiteral("DejaVu Sans"), 0, true});
  EXPECT_EQ(noSize.pixelSize(), 13);
  EXPECT_TRUE(noSize.bold());
}

}  // namespace
}  // namespace zefo
