// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>

#include <vector>

namespace zefo {
namespace {

// Checks the program's vector pictures both as files and as the icons made from them. AllPaths
// gathers the paths for the file check, while the icon checks draw through Render. Its fixed
// ARGB32 format lets pixels be read and whole images be compared without differences of format.
QImage Render(const QIcon& icon, int size) {
  return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels that are more than half opaque, so the faint edges left by smoothing do not count
// as ink.
int OpaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 128) ++n;
  return n;
}

std::vector<QString> AllPaths() {
  std::vector<QString> paths;
  for (int i = 0; i < kPictureCount; ++i) paths.push_back(PicturePath(i));
  for (int f = 0; f < kTrayFrameCount; ++f) paths.push_back(TrayFramePath(f));
  paths.push_back(WindowIconPath());
  paths.push_back(FontPicturePath());
  return paths;
}

TEST(Pictures, EverySvgIsValidOnASixteenUnitGrid) {
  for (const QString& path : AllPaths()) {
    QSvgRenderer renderer(path);
    ASSERT_TRUE(renderer.isValid()) << path.toStdString();
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 16, 16)) << path.toStdString();
  }
}

TEST(Pictures, EachIndexDrawsSomethingOfItsOwn) {
  std::vector<QImage> images;
  for (int i = 0; i < kPictureCount; ++i) {
    const QImage image = Render(Picture(i), 16);
    ASSERT_EQ(image.size(), QSize(16, 16)) << i;
    // Enough ink to be seen, yet not a filled square.
    EXPECT_GT(OpaquePixels(image), 20) << i;
    // All 256 pixels would mean a solid square with no shape to recognise.
    EXPECT_LT(OpaquePixels(image), 16 * 16) << i;
    images.push_back(image);
  }
  // Starting b at a + 1 compares each pair once and no picture with itself.
  for (std::size_t a = 0; a < images.size(); ++a)
    for (std::size_t b = a + 1; b < images.size(); ++b)
      EXPECT_NE(images[a], images[b]) << a << " and " << b << " look the same";
}

TEST(Pictures, IndexesOutsideTheListGiveNoIcon) {
  // Indexes start at 0, so kPictureCount is the first one past the end.
  for (int bad : {-1, kPictureCount, 100}) EXPECT_TRUE(Picture(bad).isNull()) << bad;
  for (int bad : {-1, kTrayFrameCount}) EXPECT_TRUE(TrayFrame(bad).isNull()) << bad;
}

TEST(Pictures, TrayFramesDifferSoTheAnimationMoves) {
  const QImage f0 = Render(TrayFrame(0), 16);
  const QImage f1 = Render(TrayFrame(1), 16);
  const QImage f2 = Render(TrayFrame(2), 16);
  EXPECT_NE(f0, f1);
  EXPECT_NE(f1, f2);
  EXPECT_NE(f0, f2);
  EXPECT_FALSE(WindowIcon().isNull());
}

TEST(Pictures, RenderAtAnySizeAndPixelRatio) {
  // Drawn from the vector file, not scaled up from a small bitmap.
  const QPixmap big = Picture(kPicSettings).pixmap(QSize(256, 256));
  EXPECT_EQ(big.size(), QSize(256, 256));
  // 16 units at a pixel ratio of 2 must give 32 real pixels.
  const QPixmap hiDpi = WindowIcon().pixmap(QSize(16, 16), 2.0);
  EXPECT_EQ(hiDpi.size(), QSize(32, 32));
  EXPECT_DOUBLE_EQ(hiDpi.devicePixelRatio(), 2.0);
}

}  // namespace
}  // namespace zefo
