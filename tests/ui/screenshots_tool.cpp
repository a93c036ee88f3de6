// Renders Zefo's pictures and windows to PNG files in the folder given as the
// first argument, so that anyone can see what they look like.

#include "opt_window.h"
#include "pictures.h"
#include "splash_window.h"

#include <QApplication>
#include <QDir>
#include <QFontDialog>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <cstdio>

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

bool Save(const QImage& image, const QString& dir, const QString& name) {
  const QString path = QDir(dir).filePath(name);
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: zefo_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  bool ok = Save(PictureSheet(16), dir, QStringLiteral("pictures-16.png"));
  ok = Save(PictureSheet(64), dir, QStringLiteral("pictures-64.png")) && ok;

  zefo::TOpt opt;
  opt.show();
  const char* tabs[] = {"options-about.png", "options-associations.png", "options-settings.png"};
  for (int i = 0; i < opt.Pager->count(); ++i) {
    opt.Pager->setCurrentIndex(i);
    ok = Save(opt.grab().toImage(), dir, QString::fromLatin1(tabs[i])) && ok;
  }
  opt.FontDlg->show();
  ok = Save(opt.FontDlg->grab().toImage(), dir, QStringLiteral("options-font-dialog.png")) && ok;
  opt.FontDlg->hide();
  opt.hide();

  zefo::TSplash splash;
  splash.show();
  ok = Save(splash.grab().toImage(), dir, QStringLiteral("splash.png")) && ok;
  return ok ? 0 : 1;
}
