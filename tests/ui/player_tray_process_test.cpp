// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with a notification area: on a private Xvfb display of
// its own with trayer as the tray, so no other test sees that tray. A window
// hidden at the last exit stays hidden after the splash, a single click on
// the tray icon does nothing, its double click brings the window back, off
// the task bar, and the Exit then stores that it was shown.

#include "player_x_session.h"
#include "settings/keys.h"
#include "settings/registry.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

namespace zefo {
namespace {

constexpr int kScreenWidth = 1024;
const QString kSplash = QStringLiteral("Всплывающая заставка ZEFO7099XXX lite");
const QString kPlayer = QStringLiteral("\"Zefo\"");

TEST(PlayerTrayProcess, HiddenWindowComesBackFromTheTrayIcon) {
  for (const char* tool : {"Xvfb", "trayer", "xdotool", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  // The settings of an earlier run that ended with the window hidden.
  ASSERT_TRUE(MakeRegKey(RegKey));
  const char* values[][2] = {{"L", "100"}, {"T", "100"}, {"H", "238"}, {"W", "320"},
                             {"SW", "0"},  {"PL", "1"},  {"V", "20"}};
  for (const auto& v : values) WriteRegStr(RegKey, QString::fromLatin1(v[0]), QString::fromLatin1(v[1]));

  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(kScreenWidth));
  ASSERT_TRUE(x.StartTray());
  ASSERT_TRUE(x.StartZefo());
  ASSERT_TRUE(test::XSession::Poll([&] { return !x.Visible(kSplash).isEmpty(); })) << "no splash";
  ASSERT_TRUE(test::XSession::Poll([&] { return x.Visible(kSplash).isEmpty(); })) << "the splash stays";
  // trayer puts the one icon at the right end of its 32-pixel strip and shows
  // it once docked: zefo's only window on the screen then. The icon comes
  // last in the step that hid the splash, the window would have been shown
  // before it.
  ASSERT_TRUE(test::XSession::Poll(
      [&] { return !x.Xdotool({"search", "--onlyvisible", "--classname", "^zefo$"}).isEmpty(); }))
      << "no icon on the tray";
  ASSERT_TRUE(x.ZefoCaughtUp()) << "zefo does not answer";
  EXPECT_TRUE(x.Visible(kPlayer).isEmpty()) << "the window hidden at the last exit came back";

  // On an XEmbed tray a single click on the icon does nothing.
  const QString iconX = QString::number(kScreenWidth - 16);
  x.Xdotool({"mousemove", iconX, "16", "click", "1"});
  ASSERT_TRUE(x.ZefoCaughtUp()) << "zefo does not answer";
  EXPECT_TRUE(x.Visible(kPlayer).isEmpty()) << "a single click on the icon showed the window";
  // On a machine under load the two clicks can reach the X server further
  // apart than a double click's interval, or before trayer has docked the
  // icon: a double click that did not come through is given again. One that
  // came through shows the window well within the wait.
  QStringList player;
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    x.Xdotool({"mousemove", iconX, "16", "click", "--repeat", "2", "--delay", "80", "1"});
    shown = test::XSession::Poll([&] { return !(player = x.Visible(kPlayer)).isEmpty(); }, 10000);
  }
  ASSERT_TRUE(shown) << "the tray icon's double click did not show the window";
  const QString state = x.Property(player.front(), QStringLiteral("_NET_WM_STATE"));
  EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
  EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.toStdString();

  ASSERT_TRUE(x.PressF12Until(player.front())) << "F12 did not end the program";
  EXPECT_EQ(x.Zefo().exitCode(), 0);
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
}

}  // namespace
}  // namespace zefo
