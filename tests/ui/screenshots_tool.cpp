// SPDX-License-Identifier: GPL-3.0-or-later
// Renders Zefo's pictures and windows to PNG files in the folder given as the
// first argument, so that anyone can see what they look like.

#include "screenshot_file.h"
#include "dialogs/opt_window.h"
#include "widgets/pictures.h"
#include "dialogs/splash_window.h"

#include <QApplication>
#include <QFontDialog>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

namespace {

// One row per family: the image list, then the window icon, the tray frames
// and the font button's picture; each drawn at `size` on a light background.
QImage PictureSheet(int size) {
  const int gap = size / 4 + 2;
  const int cols = zefo::kPictureCount;
  QImage sheet(cols * (size + gap) + gap, 2 * (size + gap) + gap, QImage::Format_ARGB32);
  sheet.fill(QColor(0xf0, 0xf0, 0xf0));
  QPainter p(&sheet);
  for (int i = 0; i < zefo::kPictureCount; ++i)
    p.drawPixmap(gap + i * (size + gap), gap, zefo::Picture(i).pixmap(size, size));
  QList<QIcon> second = {zefo::WindowIcon()};
  for (int f = 0; f < zefo::kTrayFrameCount; ++f) second << zefo::TrayFrame(f);
  second << zefo::FontPicture();
  for (int i = 0; i < second.size(); ++i)
    p.drawPixmap(gap + i * (size + gap), 2 * gap + size, second[i].pixmap(size, size));
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::optional<QString> folder = zefo::test::ScreenshotFolder(argc, argv, "zefo_screenshots");
  if (!folder) return 2;
  const QString& dir = *folder;
  using zefo::test::SaveScreenshot;
  bool ok = SaveScreenshot(PictureSheet(16), dir, QStringLiteral("pictures-16.png"));
  ok = SaveScreenshot(PictureSheet(64), dir, QStringLiteral("pictures-64.png")) && ok;

  zefo::TOpt opt;
  opt.show();
  const char* tabs[] = {"options-about.png", "options-associations.png", "options-settings.png"};
  auto* pager = opt.findChild<QTabWidget*>(QStringLiteral("Pager"));
  for (int i = 0; i < pager->count(); ++i) {
    pager->setCurrentIndex(i);
    ok = SaveScreenshot(opt, dir, QString::fromLatin1(tabs[i])) && ok;
  }
  opt.FontDlg()->show();
  ok = SaveScreenshot(*opt.FontDlg(), dir, QStringLiteral("options-font-dialog.png")) && ok;
  opt.FontDlg()->hide();
  opt.hide();

  zefo::TSplash splash;
  splash.show();
  ok = SaveScreenshot(splash, dir, QStringLiteral("splash.png")) && ok;
  return ok ? 0 : 1;
}
