// The tray animation as the notification area shows it: the real program on
// a private Xvfb display with trayer as the tray, the icon's pixels read back
// from the X server. At rest the icon is Qt's own painting of frame 0; while
// a track plays it cycles through the three frames, each exactly the frame's
// picture over the tray's background; at the track's end it is frame 0 again,
// pixel for pixel what Qt painted.

#include "player_x_session.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "test_env.h"
#include "ui/pictures.h"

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
#include <cstdlib>
#include <memory>
#include <optional>

namespace zefo {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kTrayHeight = 32;
constexpr int kTrayWidth = 200;

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Own(Reply* reply) {
  return {reply, &std::free};
}

struct IconWindow {
  xcb_window_t id = 0;
  QSize size;
};

// Zefo's window inside trayer's strip at the top right of the screen.
std::optional<IconWindow> FindIcon(xcb_connection_t* c, test::XSession& x) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  for (const QString& found : x.Xdotool({"search", "--onlyvisible", "--classname", "^zefo$"})) {
    const auto id = static_cast<xcb_window_t>(found.toUInt());
    auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    auto at = Own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr));
    if (!geometry || !at) continue;
    if (at->dst_y >= 0 && at->dst_y < kTrayHeight && at->dst_x >= kScreenWidth - kTrayWidth)
      return IconWindow{id, QSize(geometry->width, geometry->height)};
  }
  return std::nullopt;
}

QImage Capture(xcb_connection_t* c, const IconWindow& icon) {
  auto reply = Own(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, icon.id, 0, 0, static_cast<std::uint16_t>(icon.size.width()),
                    static_cast<std::uint16_t>(icon.size.height()), ~0u),
      nullptr));
  if (!reply || xcb_get_image_data_length(reply.get()) < icon.size.width() * icon.size.height() * 4) return {};
  return QImage(xcb_get_image_data(reply.get()), icon.size.width(), icon.size.height(), QImage::Format_RGB32)
      .copy();
}

// A frame as the tray window paints its icon: fitted into the whole window.
QImage Frame(int frame, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  TrayFrame(frame).paint(&painter, QRect(QPoint(0, 0), size));
  return image;
}

// Whether `shown` is `frame` on the tray's background: its opaque pixels are
// the frame's, and where neither it nor frame 0 covers anything the
// background shows as at rest.
bool ShowsFrame(const QImage& shown, const QImage& frame, const QImage& frame0, const QImage& atRest) {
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

TEST(PlayerTrayFramesProcess, TheTrayShowsEachFrameOfTheAnimationAndQtsOwnFrameAtRest) {
  for (const char* tool : {"Xvfb", "trayer", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  ASSERT_TRUE(MakeRegKey(RegKey));
  WriteRegStr(RegKey, val::SW, QStringLiteral("0"));
  const QString track = QDir(test::NewTempDir(QStringLiteral("tray-frames"))).filePath(QStringLiteral("track.wav"));
  {
    QFile file(track);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::MonoWav(8000, 3 * 8000));
  }

  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(kScreenWidth));
  ASSERT_TRUE(x.StartTray());
  ASSERT_TRUE(x.StartZefo());
  Connection c(xcb_connect(x.Display().toLocal8Bit().constData(), nullptr), &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(c.get()), 0);

  // The icon comes after the splash; at rest it is what Qt painted, the same
  // over a second.
  std::optional<IconWindow> icon;
  QImage atRest;
  ASSERT_TRUE(test::XSession::Poll([&] {
    if (!icon) icon = FindIcon(c.get(), x);
    if (!icon) return false;
    const QImage now = Capture(c.get(), *icon);
    const bool steady = !now.isNull() && now == atRest;
    atRest = now;
    return steady;
  }, 20000)) << "no steady tray icon";
  std::array<QImage, 3> frames;
  for (int i = 0; i < 3; ++i) frames[static_cast<std::size_t>(i)] = Frame(i, icon->size);
  ASSERT_TRUE(ShowsFrame(atRest, frames[0], frames[0], atRest)) << "the icon at rest is not frame 0";

  ASSERT_EQ(x.RunZefoAgain({track}), 0);
  // While the track plays: every picture read is one of the three frames,
  // and they follow each other 0, 1, 2, 0, ...
  std::array<int, 3> seen{};
  int last = -1;
  bool inOrder = true;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2500) {
    const QImage now = Capture(c.get(), *icon);
    int shown = -1;
    for (int i = 0; i < 3 && shown < 0; ++i)
      if (ShowsFrame(now, frames[static_cast<std::size_t>(i)], frames[0], atRest)) shown = i;
    ASSERT_GE(shown, 0) << "a picture that is none of the frames, after " << clock.elapsed() << " ms";
    if (shown != last && last >= 0 && shown != (last + 1) % 3) inOrder = false;
    if (shown != last) ++seen[static_cast<std::size_t>(shown)];
    last = shown;
    QThread::msleep(20);
  }
  EXPECT_GE(seen[1], 2);
  EXPECT_GE(seen[2], 2);
  EXPECT_TRUE(inOrder) << "the frames came out of order";

  // At the end of the track the animation stops on frame 0: exactly what Qt
  // painted at rest.
  EXPECT_TRUE(test::XSession::Poll([&] { return Capture(c.get(), *icon) == atRest; }, 10000))
      << "the icon did not come back to Qt's frame 0";
  QThread::msleep(500);
  EXPECT_EQ(Capture(c.get(), *icon), atRest);

  x.Zefo().terminate();
  EXPECT_TRUE(x.Zefo().waitForFinished(10000));
}

}  // namespace
}  // namespace zefo
