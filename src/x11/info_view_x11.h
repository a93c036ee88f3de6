// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shows the info line's pictures straight on the strip's own X window,
// outside the player window's backing store: the text strip is kept in a
// pixmap on the X server, so that a scroll step is one copy request there,
// and the elapsed time is sent only when it changed. Nothing comes back from
// the server for either, so a step wakes nothing else.

#include "taginfo/info_view_paint.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>

class QWidget;
struct xcb_connection_t;

namespace zefo {

class InfoViewX11 {
 public:
  // Null unless the program runs on X11; Show then tells, each time, whether
  // the widget's window takes the pictures.
  static std::unique_ptr<InfoViewX11> Create(QWidget& widget);
  ~InfoViewX11();
  InfoViewX11(const InfoViewX11&) = delete;
  InfoViewX11& operator=(const InfoViewX11&) = delete;

  // Draws the pictures on the widget's native window; false when that
  // window cannot take them (no native window yet, another depth or pixel
  // layout, a scaled screen), and the widget is then painted the usual way.
  bool Show(const InfoViewPainter::Pictures& pictures);
  // The window was painted the usual way: the next Show sends everything.
  void Painted() { timeKey_ = 0; }

 private:
  explicit InfoViewX11(QWidget& widget, xcb_connection_t* connection) : widget_(widget), connection_(connection) {}
  // Learns the window's depth and pixel layout; false when its pixels are
  // not those of a 32-bit RGB image.
  bool Adopt(std::uint32_t window);
  void ReleasePixmap();

  QWidget& widget_;
  xcb_connection_t* connection_;
  std::uint32_t window_ = 0;  // the window last adopted
  bool windowFits_ = false;
  std::uint8_t depth_ = 0;
  std::uint32_t gc_ = 0;
  std::uint32_t pixmap_ = 0;  // the text strip on the server
  qint64 pixmapKey_ = 0;      // QImage::cacheKey of what the pixmap holds
  qint64 timeKey_ = 0;        // of the time picture last sent
};

}  // namespace zefo
