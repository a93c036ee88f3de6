/*
 * Draws the info line straight into the widget's X11 window with xcb. Show has Adopt check the
 * window and prepare a graphics context, then keeps the text strip in a server-side pixmap and
 * copies its visible part, so a scroll step sends no text pixels. The time picture goes to the
 * window itself when its cache key changes. When the window or the images do not suit, Show
 * returns false before drawing anything.
 */
#include "ui/info_view_x11.h"

#include "ui/x11_atom.h"

#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace zefo {
namespace {

// Copy coordinates are cast to signed 16 bits: a source x of 32768 would arrive as -32768.
constexpr int kLargestPixmap = 32767;

// Owns a reply that xcb allocated with malloc. A failed request gives null, so test it before
// using the arrow; a copy would free the reply twice.
template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

// The visual's pixels are a 32-bit image's: 8 bits each of red, green and
// blue where QImage keeps them, whole 32-bit words a pixel, in the client's
// byte order.
bool PixelsLikeRgb32(xcb_connection_t* c, xcb_visualid_t visual, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const auto order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != order || (depth != 24 && depth != 32)) return false;
  bool wordPixels = false;
  // The depth does not settle a pixel's size: at depth 24 a server may pack 3 bytes a pixel, and
  // 100 pixels would take 300 bytes against QImage's 400.
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
    if (f.data->depth == depth) wordPixels = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  }
  if (!wordPixels) return false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
      if (d.data->depth != depth) continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != visual) continue;
        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
               v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      }
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<InfoViewX11> InfoViewX11::Create(QWidget& widget) {
  xcb_connection_t* connection = QtX11Connection();
  if (connection == nullptr) return nullptr;
  return std::unique_ptr<InfoViewX11>(new InfoViewX11(widget, connection));
}

// The connection was handed over by QtX11Connection and stays open; only the pixmap and the gc
// were made here. It must still be open at this point.
InfoViewX11::~InfoViewX11() {
  ReleasePixmap();
  if (gc_ != 0) xcb_free_gc(connection_, gc_);
  xcb_flush(connection_);
}

bool InfoViewX11::Adopt(std::uint32_t window) {
  // Either answer is kept for the window's id, so the round trips to the server are not repeated
  // at each repaint; a refusal stands until the id changes.
  if (window == window_) return windowFits_;
  window_ = window;
  windowFits_ = false;
  xcb_connection_t* c = connection_;
  const Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
  const Freed<xcb_get_window_attributes_reply_t> attributes{
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
  if (!geometry || !attributes || !PixelsLikeRgb32(c, attributes->visual, geometry->depth)) return false;
  // X11 ties a gc to one depth, and a copy needs the same depth at both ends. A new window of the
  // same depth keeps both.
  if (geometry->depth != depth_ || gc_ == 0) {
    ReleasePixmap();
    if (gc_ != 0) xcb_free_gc(c, gc_);
    // No exposure events come back for the copies.
    gc_ = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    depth_ = geometry->depth;
  }
  // xcb counts in units of 4 bytes: 65535 units are 262140 bytes.
  maxRequestBytes_ = xcb_get_maximum_request_length(c) * 4;
  windowFits_ = true;
  return true;
}

void InfoViewX11::Upload(std::uint32_t drawable, const QImage& image, int x, int y) {
  const auto bytesPerLine = static_cast<std::uint32_t>(image.bytesPerLine());
  // An image larger than one request goes in bands of whole rows, with 64 bytes left for the
  // request's header. At 262140 bytes, a strip 1000 pixels wide (4000 bytes a row) sends 65 rows
  // at once; one 32767 wide sends a single row.
  const std::uint32_t rowsAtOnce = std::max<std::uint32_t>(1, (maxRequestBytes_ - 64) / bytesPerLine);
  for (int row = 0; row < image.height(); row += static_cast<int>(rowsAtOnce)) {
    const auto rows = static_cast<std::uint16_t>(std::min<int>(static_cast<int>(rowsAtOnce), image.height() - row));
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, static_cast<std::uint16_t>(image.width()),
                  rows, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + row), 0, depth_,
                  rows * bytesPerLine, image.constScanLine(row));
  }
}

void InfoViewX11::ReleasePixmap() {
  if (pixmap_ != 0) xcb_free_pixmap(connection_, pixmap_);
  pixmap_ = 0;
  pixmapKey_ = 0;
}

bool InfoViewX11::Show(const InfoViewPainter::Pictures& pictures) {
  const QImage& strip = *pictures.text.image;
  const QImage& time = *pictures.time.image;
  const auto takes = [&](const QImage& image) {
    return image.devicePixelRatio() == 1.0 &&
           (image.format() == QImage::Format_RGB32 ||
            (depth_ == 32 && image.format() == QImage::Format_ARGB32_Premultiplied)) &&
           image.width() <= kLargestPixmap && image.height() <= kLargestPixmap;
  };
  if (widget_.devicePixelRatioF() != 1.0 || !widget_.isVisible()) return false;
  // Unlike winId, internalWinId does not create a native window; it gives 0 when the widget has
  // none.
  const WId window = widget_.internalWinId();
  // Adopt comes before the image checks because they read depth_, which it sets.
  if (window == 0 || !Adopt(static_cast<std::uint32_t>(window)) || !takes(strip) || !takes(time)) return false;

  if (strip.cacheKey() != pixmapKey_) {
    ReleasePixmap();
    pixmap_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, pixmap_, window_, static_cast<std::uint16_t>(strip.width()),
                      static_cast<std::uint16_t>(strip.height()));
    Upload(pixmap_, strip, 0, 0);
    pixmapKey_ = strip.cacheKey();
  }
  const QRect& source = pictures.text.source;
  // A negative width would turn into a huge one in the unsigned cast: -1 becomes 65535.
  if (!source.isEmpty()) {
    xcb_copy_area(connection_, pixmap_, window_, gc_, static_cast<std::int16_t>(source.x()),
                  static_cast<std::int16_t>(source.y()), static_cast<std::int16_t>(pictures.text.at.x()),
                  static_cast<std::int16_t>(pictures.text.at.y()), static_cast<std::uint16_t>(source.width()),
                  static_cast<std::uint16_t>(source.height()));
  }
  if (time.cacheKey() != timeKey_) {
    Upload(window_, time, pictures.time.at.x(), pictures.time.at.y());
    timeKey_ = time.cacheKey();
  }
  xcb_flush(connection_);
  return true;
}

}  // namespace zefo
