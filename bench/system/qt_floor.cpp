// SPDX-License-Identifier: GPL-3.0-or-later
// The memory floor of a Qt 6 Widgets tray program on this desktop: a main
// window with a menu bar, a list, a slider and a label, and a tray icon; no
// sound, no files. run.sh reads its idle PSS beside Zefo's.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QSlider>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QMainWindow window;
  for (const char* title : {"Player", "List", "Audio"}) window.menuBar()->addMenu(QString::fromLatin1(title))->addAction("Item");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* list = new QListWidget;
  list->addItem(QStringLiteral("Artist - Title, 01:00"));
  layout->addWidget(list);
  layout->addWidget(new QSlider(Qt::Horizontal));
  layout->addWidget(new QLabel(QStringLiteral("00:00  Artist - Title")));
  window.setCentralWidget(central);
  window.resize(320, 238);
  window.show();
  QSystemTrayIcon tray(app.style()->standardIcon(QStyle::SP_MediaPlay));
  tray.show();
  return app.exec();
}
