// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sending QImage pictures to an X server: whether the server keeps a depth's
// pixels as a 32-bit QImage does, and the upload itself.

#include <xcb/xcb.h>

#include <cstdint>

class QImage;

namespace zefo {

// Pixmaps of `depth` hold whole 32-bit words a pixel, in the client's byte
// order, as QImage's 32-bit formats do.
bool PixelsAreWords(xcb_connection_t* connection, std::uint8_t depth);

// The visual is true colour with 8 bits each of red, green and blue where
// QImage keeps them.
bool VisualIsRgb888(xcb_connection_t* connection, xcb_visualid_t visual, std::uint8_t depth);

// Puts `image` at x, y of `drawable`, in as many requests as the server's
// request length needs. The image's pixels must be words (PixelsAreWords).
void PutImage(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
              const QImage& image, int x, int y);

}  // namespace zefo
