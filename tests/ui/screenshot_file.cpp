// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenshot_file.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

namespace zefo::test {

// Prepares the output folder and writes pictures into it, with written paths going to standard
// output and problems to standard error, so the two can be told apart.
std::optional<QString> ScreenshotFolder(int argc, char** argv, const char* tool) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", tool);
    return std::nullopt;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  return dir;
}

bool SaveScreenshot(const QImage& image, const QString& dir, const QString& name) {
  const QString path = QDir(dir).filePath(name);
  // Without a format argument Qt picks one from the suffix of `name`.
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

bool SaveScreenshot(QWidget& widget, const QString& dir, const QString& name) {
  // Pending layout and paint events must run first, or the grab could catch an outdated state.
  QApplication::processEvents();
  return SaveScreenshot(widget.grab().toImage(), dir, name);
}

}  // namespace zefo::test
