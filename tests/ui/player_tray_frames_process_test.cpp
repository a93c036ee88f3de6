// SPDX-License-Identifier: GPL-3.0-or-later
// The tray animation as the notification area shows it: the real program on
// a private Xvfb display, the icon's pixels read back from the X server. At
// rest the icon is Qt's own painting of frame 0; while a track plays it goes
// through the three frames in order, each exactly the frame's picture; at
// the track's end it is frame 0 again, pixel for pixel what Qt painted. Once
// on trayer, whose icons have no alpha and show its background through, and
// once on a tray that gives its icons a visual with alpha.

#include "argb_tray.h"
#include "player_x_session.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "test_env.h"
#include "widgets/pictures.h"
#include "x11/x11_connection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zefo {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kTrayHeight = 32;
constexpr int kTrayWidth = 200;
constexpr int kFrames = 3;

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

struct IconWindow {
  xcb_window_t id = 0;
  QSize size;
  int depth = 0;
};

std::optional<IconWindow> Geometry(xcb_connection_t* c, xcb_window_t id) {
  const Freed<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
  if (!geometry) return std::nullopt;
  return IconWindow{id, QSize(geometry->width, geometry->height), geometry->depth};
}

// Zefo's window inside trayer's strip at the top right of the screen.
std::optional<IconWindow> FindIconOnTrayer(xcb_connection_t* c, test::XSession& x) {
  const xcb_window_t root = RootWindow(c);
  for (const QString& found : x.Xdotool({"search", "--onlyvisible", "--classname", "^zefo$"})) {
    const auto id = static_cast<xcb_window_t>(found.toUInt());
    const Freed<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr));
    if (at && at->dst_y >= 0 && at->dst_y < kTrayHeight && at->dst_x >= kScreenWidth - kTrayWidth)
      return Geometry(c, id);
  }
  return std::nullopt;
}

// The window's pixels as the server holds them: 32-bit words, with alpha
// (premultiplied, as painted) on a 32-bit window.
QImage Capture(xcb_connection_t* c, const IconWindow& icon, QImage::Format format) {
  const Freed<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, icon.id, 0, 0, static_cast<std::uint16_t>(icon.size.width()),
                    static_cast<std::uint16_t>(icon.size.height()), ~0u),
      nullptr));
  if (!reply || xcb_get_image_data_length(reply.reply) < icon.size.width() * icon.size.height() * 4) return {};
  return QImage(xcb_get_image_data(reply.reply), icon.size.width(), icon.size.height(), format).copy();
}

// A frame as the tray window paints its icon: fitted into the whole window.
QImage Frame(int frame, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  TrayFrame(frame).paint(&painter, QRect(QPoint(0, 0), size));
  return image;
}

// Settings of a hidden window, and a three-second track to hand over.
QString PrepareRun() {
  EXPECT_TRUE(MakeRegKey(RegKey));
  WriteRegStr(RegKey, val::SW, QStringLiteral("0"));
  const QString track = QDir(test::NewTempDir(QStringLiteral("tray-frames"))).filePath(QStringLiteral("track.wav"));
  QFile file(track);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(test::MonoWav(8000, 3 * 8000));
  return track;
}

// Waits until the icon reads the same twice in a row, and gives that.
QImage SteadyPicture(const std::function<QImage()>& capture) {
  QImage last;
  QImage steady;
  test::XSession::Poll([&] {
    const QImage now = capture();
    if (!now.isNull() && now == last) steady = now;
    last = now;
    return !steady.isNull();
  }, 20000);
  return steady;
}

// Hands `track` to the running zefo and reads the icon while it plays:
// every picture must be a frame (`which` tells which, or -1), and the frames
// must follow each other 0, 1, 2, 0, ...; after the track's end the icon has
// to come back to `atRest` and stay.
void ExpectTheAnimation(test::XSession& x, const QString& track, const std::function<QImage()>& capture,
                        const std::function<int(const QImage&)>& which, const QImage& atRest) {
  ASSERT_EQ(x.RunZefoAgain({track}), 0);
  std::array<int, kFrames> seen{};
  int last = -1;
  bool inOrder = true;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2500) {
    const int shown = which(capture());
    ASSERT_GE(shown, 0) << "a picture that is none of the frames, after " << clock.elapsed() << " ms";
    if (shown != last && last >= 0 && shown != (last + 1) % kFrames) inOrder = false;
    if (shown != last) ++seen[static_cast<std::size_t>(shown)];
    last = shown;
    QThread::msleep(20);
  }
  EXPECT_GE(seen[1], 2);
  EXPECT_GE(seen[2], 2);
  EXPECT_TRUE(inOrder) << "the frames came out of order";

  // Frame 0 comes round every 600 ms while the track plays; once it has
  // ended (the position timer notices within a second) the icon stays at
  // rest for longer than that.
  QElapsedTimer atRestSince;
  EXPECT_TRUE(test::XSession::Poll([&] {
    if (capture() != atRest) {
      atRestSince.invalidate();
      return false;
    }
    if (!atRestSince.isValid()) atRestSince.start();
    return atRestSince.elapsed() >= 1500;
  }, 15000)) << "the icon did not come back to Qt's frame 0 and stay";
}

// On a tray without alpha, whether `shown` is `frame` over the tray's
// background: its opaque pixels are the frame's, and where neither it nor
// frame 0 covers anything the background shows as at rest.
bool ShowsFrameOverBackground(const QImage& shown, const QImage& frame, const QImage& frame0, const QImage& atRest) {
  if (shown.size() != frame.size()) return false;
  int compared = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb pixel = frame.pixel(x, y);
      const QRgb seen = shown.pixel(x, y) | 0xff000000u;
      if (qAlpha(pixel) == 255) {
        if (seen != pixel) return false;
        ++compared;
      } else if (qAlpha(pixel) == 0 && qAlpha(frame0.pixel(x, y)) == 0) {
        if (seen != (atRest.pixel(x, y) | 0xff000000u)) return false;
        ++compared;
      }
    }
  }
  return compared > shown.width() * shown.height() / 2;
}

TEST(PlayerTrayFramesProcess, OnTrayerEachFrameShowsOverTheBackgroundAndQtsOwnFrameAtRest) {
  for (const char* tool : {"Xvfb", "trayer", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  const QString track = PrepareRun();
  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(kScreenWidth));
  ASSERT_TRUE(x.StartTray());
  ASSERT_TRUE(x.StartZefo());
  Connection c(xcb_connect(x.Display().toLocal8Bit().constData(), nullptr), &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(c.get()), 0);

  std::optional<IconWindow> icon;
  ASSERT_TRUE(test::XSession::Poll([&] { return (icon = FindIconOnTrayer(c.get(), x)).has_value(); }, 20000))
      << "no icon on the tray";
  const auto capture = [&] { return Capture(c.get(), *icon, QImage::Format_RGB32); };
  const QImage atRest = SteadyPicture(capture);
  ASSERT_FALSE(atRest.isNull()) << "no steady tray icon";
  std::array<QImage, kFrames> frames;
  for (int i = 0; i < kFrames; ++i) frames[static_cast<std::size_t>(i)] = Frame(i, icon->size);
  ASSERT_TRUE(ShowsFrameOverBackground(atRest, frames[0], frames[0], atRest)) << "the icon at rest is not frame 0";

  ExpectTheAnimation(x, track, capture, [&](const QImage& shown) {
    for (int i = 0; i < kFrames; ++i)
      if (ShowsFrameOverBackground(shown, frames[static_cast<std::size_t>(i)], frames[0], atRest)) return i;
    return -1;
  }, atRest);
  x.Zefo().terminate();
  EXPECT_TRUE(x.Zefo().waitForFinished(10000));
}

TEST(PlayerTrayFramesProcess, OnATrayWithAlphaEachFrameIsExactlyItsPicture) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  const QString track = PrepareRun();
  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(kScreenWidth));
  test::ArgbTray tray;
  if (!tray.Start(x.Display(), kScreenWidth)) GTEST_SKIP() << "the display has no 32-bit visual with alpha";
  ASSERT_TRUE(x.StartZefo());
  Connection c(xcb_connect(x.Display().toLocal8Bit().constData(), nullptr), &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(c.get()), 0);

  std::optional<IconWindow> icon;
  ASSERT_TRUE(test::XSession::Poll([&] {
    if (tray.Icon() != 0) icon = Geometry(c.get(), tray.Icon());
    return icon && icon->size == QSize(test::ArgbTray::kIconSize, test::ArgbTray::kIconSize);
  }, 20000)) << "no icon docked";
  ASSERT_EQ(icon->depth, 32) << "Qt did not take the tray's visual";
  const auto capture = [&] { return Capture(c.get(), *icon, QImage::Format_ARGB32_Premultiplied); };
  std::array<QImage, kFrames> frames;
  for (int i = 0; i < kFrames; ++i) frames[static_cast<std::size_t>(i)] = Frame(i, icon->size);
  ASSERT_TRUE(test::XSession::Poll([&] { return capture() == frames[0]; }, 20000))
      << "the icon at rest is not Qt's painting of frame 0";

  ExpectTheAnimation(x, track, capture, [&](const QImage& shown) {
    for (int i = 0; i < kFrames; ++i)
      if (shown == frames[static_cast<std::size_t>(i)]) return i;
    return -1;
  }, frames[0]);
  x.Zefo().terminate();
  EXPECT_TRUE(x.Zefo().waitForFinished(10000));
}

}  // namespace
}  // namespace zefo
