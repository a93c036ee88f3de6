// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shows the tray animation's frames on Qt's own XEmbed tray window with
// requests the X server carries out by itself: each frame is kept there as a
// picture, and a frame change is one composite of it onto the window (over
// the tray's background, as Qt's tray window composes its icon). Letting Qt
// show each frame instead would mean a repaint and flush of its tray window
// five times a second for as long as a track plays.
//
// Qt's icon itself stays as last set; the frames drawn here come back after
// Qt repaints its window for an exposure.

#include <QIcon>
#include <QObject>
#include <QSize>
#include <qwindowdefs.h>

#include <array>
#include <cstdint>
#include <memory>

class QWindow;
struct xcb_connection_t;

namespace zefo {

class TrayFramesX11 : public QObject {
 public:
  static constexpr int kFrames = 3;

  // Null unless the program runs on X11 with a RENDER extension.
  static std::unique_ptr<TrayFramesX11> Create(const std::array<QIcon, kFrames>& frames);
  ~TrayFramesX11() override;

  // Draws `frame` on the tray window; false when there is no single XEmbed
  // tray window of Qt's that takes it (a StatusNotifierItem tray, a scaled
  // screen, an unknown pixel layout), and the icon is then set through Qt.
  bool Show(int frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TrayFramesX11(const std::array<QIcon, kFrames>& frames, xcb_connection_t* connection, std::uint32_t argbFormat);
  // Qt's tray window, when exactly one exists.
  static QWindow* QtTrayWindow();
  // Learns `window`'s depth and picture format and makes the frames' pictures
  // for its size; false when it cannot take them.
  bool Adopt(QWindow* window);
  void Draw();
  void Release();

  std::array<QIcon, kFrames> frames_;
  xcb_connection_t* connection_;
  std::uint32_t argbFormat_;  // RENDER's 32-bit format with alpha

  QWindow* window_ = nullptr;  // the window adopted, as long as it fits
  std::uint32_t windowId_ = 0;
  QSize size_;
  bool overBackground_ = false;  // no alpha of its own: composed over the tray's background
  std::uint32_t windowPicture_ = 0;
  std::array<std::uint32_t, kFrames> pixmaps_{};
  std::array<std::uint32_t, kFrames> pictures_{};
  int frame_ = 0;
  // The window and size last found unfit, so that it is not asked again.
  struct Refused {
    WId id = 0;
    QSize size;
    bool operator==(const Refused&) const = default;
  } refused_;
};

}  // namespace zefo
