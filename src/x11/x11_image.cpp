// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11/x11_image.h"

#include <QImage>

#include <algorithm>

namespace zefo {

// Tells whether 32-bit QImage pixels suit the server as they are, and sends them in bands of whole
// rows. Both checks read the setup data xcb received on connecting, so they cost no round trip.
// The upload does not repeat them.
bool PixelsAreWords(xcb_connection_t* connection, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const auto order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != order || (depth != 24 && depth != 32)) return false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
    // A server may pack depth 24 into 24 bits a pixel, so the depth alone does not settle it.
    if (f.data->depth == depth) return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  }
  return false;
}

bool VisualIsRgb888(xcb_connection_t* connection, xcb_visualid_t visual, std::uint8_t depth) {
  for (auto s = xcb_setup_roots_iterator(xcb_get_setup(connection)); s.rem > 0; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
      // A visual listed only under another depth counts as not found.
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

void PutImage(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
              const QImage& image, int x, int y) {
  // xcb gives the length in 4-byte units.
  const std::uint32_t maxRequestBytes = xcb_get_maximum_request_length(connection) * 4;
  const auto bytesPerLine = static_cast<std::uint32_t>(image.bytesPerLine());
  // 64 bytes are set aside for the request's header. With 262140 bytes and 3200 a line, 81 rows
  // fit, so 200 rows go as 81, 81 and 38. At least 1 keeps the loop moving.
  const std::uint32_t rowsAtOnce = std::max<std::uint32_t>(1, (maxRequestBytes - 64) / bytesPerLine);
  for (int row = 0; row < image.height(); row += static_cast<int>(rowsAtOnce)) {
    const auto rows = static_cast<std::uint16_t>(std::min<int>(static_cast<int>(rowsAtOnce), image.height() - row));
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<std::uint16_t>(image.width()),
                  rows, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + row), 0, depth,
                  rows * bytesPerLine, image.constScanLine(row));
  }
}

}  // namespace zefo
