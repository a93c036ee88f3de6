// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11/tray_frames_x11.h"

#include "x11/x11_connection.h"
#include "x11/x11_image.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <xcb/render.h>
#include <xcb/xcb.h>

namespace zefo {
namespace {

// The name Qt's xcb platform itself knows its tray windows by.
const QLatin1String kQtTrayWindowName("QSystemTrayIconSysWindow");

using PictFormats = Freed<xcb_render_query_pict_formats_reply_t>;

// Keeps the tray frames as pictures on the X server and shows one by compositing it onto Qt's tray
// window. Create checks for RENDER and a suitable pixel format; Show finds the window, has Adopt
// build the pictures when the window, its id or its size has changed, and calls Draw. An exposure
// queues another Draw, and the window's destruction leads to Release, which returns the object to
// the state before adoption.
PictFormats QueryPictFormats(xcb_connection_t* c) {
  return PictFormats(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
}

// RENDER's format of 32-bit pixels with alpha laid out as QImage's
// ARGB32_Premultiplied keeps them in a word; 0 when the server has none.
std::uint32_t Argb32Format(const PictFormats& formats) {
  for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.reply); f.rem > 0;
       xcb_render_pictforminfo_next(&f)) {
    const xcb_render_pictforminfo_t& info = *f.data;
    const xcb_render_directformat_t& d = info.direct;
    // The masks apply after the shifts, so the word 0x80402010 has to mean alpha 0x80, red 0x40,
    // green 0x20 and blue 0x10.
    if (info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 32 && d.alpha_shift == 24 &&
        d.alpha_mask == 0xff && d.red_shift == 16 && d.red_mask == 0xff && d.green_shift == 8 &&
        d.green_mask == 0xff && d.blue_shift == 0 && d.blue_mask == 0xff)
      return info.id;
  }
  return 0;
}

// The format of `visual`'s pictures, and whether it has alpha of its own.
std::uint32_t VisualFormat(const PictFormats& formats, xcb_visualid_t visual, bool* alpha) {
  std::uint32_t format = 0;
  // The break below leaves only the innermost loop; the outer two stop because the format is no
  // longer 0. A visual that is not found leaves 0, which Adopt rejects.
  for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.reply); s.rem > 0 && format == 0;
       xcb_render_pictscreen_next(&s)) {
    for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem > 0 && format == 0;
         xcb_render_pictdepth_next(&d)) {
      for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem > 0; xcb_render_pictvisual_next(&v)) {
        if (v.data->visual == visual) {
          format = v.data->format;
          break;
        }
      }
    }
  }
  *alpha = false;
  for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.reply); f.rem > 0;
       xcb_render_pictforminfo_next(&f)) {
    if (f.data->id == format) *alpha = f.data->direct.alpha_mask != 0;
  }
  return format;
}

}  // namespace

std::unique_ptr<TrayFramesX11> TrayFramesX11::Create(const std::array<QIcon, kFrames>& frames) {
  xcb_connection_t* c = QtX11Connection();
  if (c == nullptr) return nullptr;
  // This reply belongs to xcb's own cache and must not be freed, unlike the replies held in Freed.
  const xcb_query_extension_reply_t* render = xcb_get_extension_data(c, &xcb_render_id);
  if (render == nullptr || !render->present || !PixelsAreWords(c, 32)) return nullptr;
  const std::uint32_t argb = Argb32Format(QueryPictFormats(c));
  if (argb == 0) return nullptr;
  return std::unique_ptr<TrayFramesX11>(new TrayFramesX11(frames, c, argb));
}

TrayFramesX11::TrayFramesX11(const std::array<QIcon, kFrames>& frames, xcb_connection_t* connection,
                             std::uint32_t argbFormat)
    : frames_(frames), connection_(connection), argbFormat_(argbFormat) {}

TrayFramesX11::~TrayFramesX11() {
  Release();
  xcb_flush(connection_);
}

QWindow* TrayFramesX11::QtTrayWindow() {
  QWindow* found = nullptr;
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->objectName() != kQtTrayWindowName) continue;
    // With two windows of this name nothing here tells which one to draw on, so neither is chosen.
    if (found != nullptr) return nullptr;
    found = window;
  }
  return found;
}

bool TrayFramesX11::Show(int frame) {
  if (frame < 0 || frame >= kFrames) return false;
  // Stored before any drawing because Draw takes no argument and, after an exposure, runs without
  // Show.
  frame_ = frame;
  QWindow* window = QtTrayWindow();
  // The handle is checked before winId is called below, since winId would create a native window
  // where none exists.
  if (window == nullptr || window->devicePixelRatio() != 1.0 || window->handle() == nullptr) {
    // The caller now falls back to Qt's icon; without the release, a later exposure could still
    // draw a frame over it.
    Release();
    return false;
  }
  if (window != window_ || window->winId() != windowId_ || window->size() != size_) {
    Release();
    const Refused asked{window->winId(), window->size()};
    // Saves Adopt's round trips on every frame for a window that was turned down. A resize from
    // 22x22 to 24x24 no longer equals the refused pair, so the window is tried again.
    if (asked == refused_) return false;
    if (!Adopt(window)) {
      refused_ = asked;
      return false;
    }
  }
  Draw();
  return true;
}

bool TrayFramesX11::Adopt(QWindow* window) {
  xcb_connection_t* c = connection_;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const QSize size = window->size();
  // X has no pixmaps of zero size, and the upper bound limits the memory: at 4096x4096 with four
  // bytes a pixel, one frame already takes 64 MiB.
  if (size.isEmpty() || size.width() > 4096 || size.height() > 4096) return false;
  const Freed<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
  const Freed<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
  const PictFormats formats = QueryPictFormats(c);
  if (!geometry || !attributes || !formats) return false;
  bool alpha = false;
  const std::uint32_t windowFormat = VisualFormat(formats, attributes->visual, &alpha);
  // A window with alpha takes the frame as it is, transparent pixels and
  // all; one without has the tray's background shown through its own.
  const bool fits = windowFormat != 0 && (alpha ? geometry->depth == 32
                                                : geometry->depth == 24 && VisualIsRgb888(c, attributes->visual, 24));
  if (!fits) return false;

  // No member is set before this point, so a refusal above leaves nothing to release.
  window_ = window;
  windowId_ = id;
  size_ = size;
  overBackground_ = !alpha;
  windowPicture_ = xcb_generate_id(c);
  xcb_render_create_picture(c, windowPicture_, id, windowFormat, 0, nullptr);
  // Each frame as Qt's tray window paints its icon: the whole window
  // transparent, the icon fitted into it and centred.
  const auto width = static_cast<std::uint16_t>(size.width());
  const auto height = static_cast<std::uint16_t>(size.height());
  xcb_gcontext_t gc = 0;
  for (int i = 0; i < kFrames; ++i) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      // The inner scope ends the painter before the image's pixels are sent.
      QPainter painter(&image);
      frames_[static_cast<std::size_t>(i)].paint(&painter, QRect(QPoint(0, 0), size));
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, pixmap, id, width, height);
    // One context serves all the frames because their pixmaps share depth 32. It is made for a
    // pixmap and not for the window, whose depth may be 24.
    if (gc == 0) {
      gc = xcb_generate_id(c);
      xcb_create_gc(c, gc, pixmap, 0, nullptr);
    }
    PutImage(c, pixmap, gc, 32, image, 0, 0);
    const xcb_render_picture_t picture = xcb_generate_id(c);
    xcb_render_create_picture(c, picture, pixmap, argbFormat_, 0, nullptr);
    pixmaps_[static_cast<std::size_t>(i)] = pixmap;
    pictures_[static_cast<std::size_t>(i)] = picture;
  }
  xcb_free_gc(c, gc);
  window->installEventFilter(this);
  connect(window, &QObject::destroyed, this, [this](QObject* gone) {
    if (gone == window_) {
      // The window is already being destroyed when this signal arrives, so the pointer is cleared
      // first to keep Release from calling into it.
      window_ = nullptr;
      Release();
    }
  });
  return true;
}

void TrayFramesX11::Draw() {
  // Drawing on an unexposed window would be lost; the Expose event that follows its appearance
  // queues another Draw.
  if (window_ == nullptr || !window_->isExposed()) return;
  const auto width = static_cast<std::uint16_t>(size_.width());
  const auto height = static_cast<std::uint16_t>(size_.height());
  const xcb_render_picture_t picture = pictures_[static_cast<std::size_t>(frame_)];
  if (overBackground_) {
    // OVER blends with what is already there, so without the clearing the previous frame would
    // show through transparent pixels. The 0 asks for no exposure event, which would otherwise
    // come back through eventFilter and start the next Draw.
    xcb_clear_area(connection_, 0, windowId_, 0, 0, width, height);
    xcb_render_composite(connection_, XCB_RENDER_PICT_OP_OVER, picture, XCB_NONE, windowPicture_, 0, 0, 0, 0, 0, 0,
                         width, height);
  } else {
    // SRC replaces colour and alpha alike, so nothing of the previous frame remains and no
    // clearing is needed.
    xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, picture, XCB_NONE, windowPicture_, 0, 0, 0, 0, 0, 0,
                         width, height);
  }
  FlushBeforeWaiting(connection_);
}

// A queued Draw may run after the window has been released; it then finds no window and returns.
bool TrayFramesX11::eventFilter(QObject* watched, QEvent* event) {
  // Qt repaints its own icon for an exposure; the frame follows once it has.
  if (watched == window_ && event->type() == QEvent::Expose)
    QMetaObject::invokeMethod(this, &TrayFramesX11::Draw, Qt::QueuedConnection);
  return QObject::eventFilter(watched, event);
}

// Can be called repeatedly and with nothing adopted: ids of 0 are skipped, and each is zeroed once
// freed. The refused pair is left alone, so releasing does not cause an unfit window to be asked
// again.
void TrayFramesX11::Release() {
  if (window_ != nullptr) {
    window_->removeEventFilter(this);
    disconnect(window_, nullptr, this, nullptr);
  }
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    if (pictures_[i] != 0) xcb_render_free_picture(connection_, pictures_[i]);
    if (pixmaps_[i] != 0) xcb_free_pixmap(connection_, pixmaps_[i]);
    pictures_[i] = 0;
    pixmaps_[i] = 0;
  }
  if (windowPicture_ != 0) xcb_render_free_picture(connection_, windowPicture_);
  windowPicture_ = 0;
  window_ = nullptr;
  windowId_ = 0;
  size_ = QSize();
}

}  // namespace zefo
