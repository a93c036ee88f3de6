// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11/info_view_x11.h"

#include "x11/x11_connection.h"
#include "x11/x11_image.h"

#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

namespace zefo {
namespace {

// Uploads the text strip to a server pixmap when its cache key changes and copies the visible part
// to the window on each successful Show; the time picture goes straight to the window when its own
// key changes. Show first has Adopt check the window, and the pixmap and graphics context are kept
// while the depth stays the same. When Show returns false, it has drawn nothing.
constexpr int kLargestPixmap = 32767;

}  // namespace

std::unique_ptr<InfoViewX11> InfoViewX11::Create(QWidget& widget) {
  xcb_connection_t* connection = QtX11Connection();
  if (connection == nullptr) return nullptr;
  return std::unique_ptr<InfoViewX11>(new InfoViewX11(widget, connection));
}

InfoViewX11::~InfoViewX11() {
  ReleasePixmap();
  if (gc_ != 0) xcb_free_gc(connection_, gc_);
  xcb_flush(connection_);
}

bool InfoViewX11::Adopt(std::uint32_t window) {
  // The verdict is kept with the window's id, so the round trips below are not repeated for each
  // scroll step.
  if (window == window_) return windowFits_;
  window_ = window;
  windowFits_ = false;
  xcb_connection_t* c = connection_;
  const Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
  const Freed<xcb_get_window_attributes_reply_t> attributes{
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
  if (!geometry || !attributes || !PixelsAreWords(c, geometry->depth) ||
      !VisualIsRgb888(c, attributes->visual, geometry->depth)) return false;
  // A graphics context and a pixmap can only be used with drawables of their own depth: another
  // window of the same depth keeps both, a different depth replaces them.
  if (geometry->depth != depth_ || gc_ == 0) {
    ReleasePixmap();
    if (gc_ != 0) xcb_free_gc(c, gc_);
    // No exposure events come back for the copies.
    gc_ = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    depth_ = geometry->depth;
  }
  windowFits_ = true;
  return true;
}

void InfoViewX11::ReleasePixmap() {
  if (pixmap_ != 0) xcb_free_pixmap(connection_, pixmap_);
  pixmap_ = 0;
  // With the key zeroed together with the pixmap, the next Show cannot take the strip for one
  // already uploaded.
  pixmapKey_ = 0;
}

bool InfoViewX11::Show(const InfoViewPainter::Pictures& pictures) {
  const QImage& strip = *pictures.text.image;
  const QImage& time = *pictures.time.image;
  const auto takes = [&](const QImage& image) {
    // A picture with alpha is taken only by a window of depth 32; at other depths it has to be
    // RGB32.
    return image.devicePixelRatio() == 1.0 &&
           (image.format() == QImage::Format_RGB32 ||
            (depth_ == 32 && image.format() == QImage::Format_ARGB32_Premultiplied)) &&
           image.width() <= kLargestPixmap && image.height() <= kLargestPixmap;
  };
  if (widget_.devicePixelRatioF() != 1.0 || !widget_.isVisible()) return false;
  // Unlike winId, internalWinId does not create a native window; it gives 0 when there is none.
  const WId window = widget_.internalWinId();
  if (window == 0 || !Adopt(static_cast<std::uint32_t>(window)) || !takes(strip) || !takes(time)) return false;

  if (strip.cacheKey() != pixmapKey_) {
    ReleasePixmap();
    pixmap_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, pixmap_, window_, static_cast<std::uint16_t>(strip.width()),
                      static_cast<std::uint16_t>(strip.height()));
    PutImage(connection_, pixmap_, gc_, depth_, strip, 0, 0);
    pixmapKey_ = strip.cacheKey();
  }
  const QRect& source = pictures.text.source;
  if (!source.isEmpty()) {
    xcb_copy_area(connection_, pixmap_, window_, gc_, static_cast<std::int16_t>(source.x()),
                  static_cast<std::int16_t>(source.y()), static_cast<std::int16_t>(pictures.text.at.x()),
                  static_cast<std::int16_t>(pictures.text.at.y()), static_cast<std::uint16_t>(source.width()),
                  static_cast<std::uint16_t>(source.height()));
  }
  // The window itself holds the time last sent, so an equal key means there is nothing to send
  // until Painted resets it.
  if (time.cacheKey() != timeKey_) {
    PutImage(connection_, window_, gc_, depth_, time, pictures.time.at.x(), pictures.time.at.y());
    timeKey_ = time.cacheKey();
  }
  // With the tray's frame when both come in the same pass of the loop.
  FlushBeforeWaiting(connection_);
  return true;
}

}  // namespace zefo
