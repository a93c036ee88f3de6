// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private Xvfb display: an entry dragged with the
// mouse below the last one moves to the end of the list, as the list's own
// drag and drop does it, and the playlist saved at the exit has the new order;
// the keyboard's media keys, as the X server delivers them, run the transport.

#include "player_x_session.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace zefo {
namespace {

bool HaveTools() { return test::HaveExecutables({"Xvfb", "xdotool"}); }

TEST(PlayerDragProcess, AnEntryDraggedBelowTheLastMovesToTheEnd) {
  if (!HaveTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  ASSERT_TRUE(test::StoreShownWindow());
  const QStringList files = {test::Fixture("cbr128_5s.mp3"), test::Fixture("tone_5s.ogg"),
                             test::Fixture("id3v2_and_v1_5s.mp3")};

  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(1024));
  ASSERT_TRUE(x.StartZefo(files));
  // Without a notification area the window is shown after the splash; it
  // plays the files, so its caption is the playing entry's label.
  QStringList player;
  ASSERT_TRUE(test::XSession::Poll(
      [&] { return !(player = x.Xdotool({"search", "--onlyvisible", "--name", ", 00:05$"})).isEmpty(); }))
      << "no player window";
  const QStringList geometry = x.Xdotool({"getwindowgeometry", "--shell", player.front()});
  int left = -1, top = -1;
  for (const QString& line : geometry) {
    if (line.startsWith("X=")) left = line.mid(2).toInt();
    if (line.startsWith("Y=")) top = line.mid(2).toInt();
  }
  ASSERT_GE(left, 0);
  // Below the menu bar: the first row of 16 pixels, then the list's empty
  // part. Each step is handled before the next is given: moves that came
  // together would reach the list as one, and one move only arms the drag.
  const QString x0 = QString::number(left + 150);
  x.Xdotool({"mousemove", "--sync", x0, QString::number(top + 28)});
  x.Xdotool({"mousedown", "1"});
  ASSERT_TRUE(x.ZefoCaughtUp()) << "zefo does not answer";
  for (int y = top + 32; y <= top + 120; y += 8) {
    x.Xdotool({"mousemove", "--sync", x0, QString::number(y)});
    ASSERT_TRUE(x.ZefoCaughtUp()) << "zefo does not answer";
  }
  x.Xdotool({"mouseup", "1"});
  ASSERT_TRUE(x.ZefoCaughtUp()) << "zefo does not answer";

  ASSERT_TRUE(x.PressF12Until(player.front())) << "F12 did not end the program";
  const QByteArray saved = test::ReadFile(QDir::homePath() + "/Zefo/default.plf");
  EXPECT_EQ(saved, QFile::encodeName(files[1]) + "\r\n" + QFile::encodeName(files[2]) + "\r\n" +
                       QFile::encodeName(files[0]) + "\r\n");
}

TEST(PlayerDragProcess, TheKeyboardsMediaKeysRunTheTransport) {
  if (!HaveTools()) GTEST_SKIP() << "no Xvfb or xdotool";
  ASSERT_TRUE(test::StoreShownWindow());
  // The window's caption names what plays: the first entry lasts a minute,
  // the second is the tagged one; stopped, it is the product's title.
  const QString first = QStringLiteral(", 01:00");
  const QString stopped = QStringLiteral("\"Zefo\"");
  const QString second = QStringLiteral("Artist One - Title One, 00:05");

  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(1024));
  ASSERT_TRUE(x.StartZefo({test::Fixture("tone_44k_stereo_16_60s.wav"), test::Fixture("id3v2_and_v1_5s.mp3")}));
  QStringList player;
  ASSERT_TRUE(test::XSession::Poll(
      [&] { return !(player = x.Xdotool({"search", "--onlyvisible", "--name", first + "$"})).isEmpty(); }))
      << "no player window playing the first entry";
  const QString window = player.front();
  auto caption = [&] {
    const QStringList name = x.Xdotool({"getwindowname", window});
    return name.isEmpty() ? QString() : name.front();
  };
  auto press = [&](const char* key) {
    x.Xdotool({"windowfocus", "--sync", window});
    x.Xdotool({"key", QString::fromLatin1(key)});
  };

  press("XF86AudioStop");
  EXPECT_TRUE(test::XSession::Poll([&] { return caption() == stopped; }))
      << "the stop key: " << caption().toStdString();
  press("XF86AudioPlay");
  EXPECT_TRUE(test::XSession::Poll([&] { return caption().endsWith(first); })) << "the play key did not start";
  press("XF86AudioNext");
  EXPECT_TRUE(test::XSession::Poll([&] { return caption().endsWith(second); }))
      << "the next key: " << caption().toStdString();
  press("XF86AudioPrev");
  EXPECT_TRUE(test::XSession::Poll([&] { return caption().endsWith(first); }))
      << "the previous key: " << caption().toStdString();

  ASSERT_TRUE(x.PressF12Until(window)) << "F12 did not end the program";
}

}  // namespace
}  // namespace zefo
