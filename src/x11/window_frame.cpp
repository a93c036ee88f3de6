// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11/window_frame.h"

#include "x11/x11_connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>

namespace zefo {
namespace {

constexpr char kKnownFrame[] = "zefoFrameMargins";
// How long the window manager may take to answer before the window is
// shown without knowing its frame.
constexpr std::chrono::milliseconds kAnswerBound(250);

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
  const std::vector<xcb_atom_t> supported = ReadAtoms(c, root, Atom(c, "_NET_SUPPORTED"));
  return std::find(supported.cbegin(), supported.cend(), wanted) != supported.cend();
}

// _NET_FRAME_EXTENTS: left, right, top, bottom.
std::optional<QMargins> ReadExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
  if (reply == nullptr) return std::nullopt;
  std::optional<QMargins> margins;
  if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
  }
  std::free(reply);
  return margins;
}

// Waits, up to the bound, for the window manager to write the extents.
bool AwaitExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      const bool answer = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && property->window == window &&
                          property->atom == extents;
      std::free(event);
      if (answer) return true;
    }
    if (xcb_connection_has_error(c) != 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
  }
}

// Asks an X11 window manager which frame it will draw around `window`
// (_NET_REQUEST_FRAME_EXTENTS), on a connection of its own: Qt's connection
// hands its events to Qt. The question is asked of an unshown stand-in of the
// same kind (flags, fixed size or not): the window manager answers with a
// configure notice that would overwrite the place set for the window itself.
std::optional<QMargins> AskWindowManager(const QWidget& window) {
  xcb_connection_t* qt = QtX11Connection();
  if (qt == nullptr) return std::nullopt;
  QWidget standIn(nullptr, window.windowFlags());
  if (window.minimumSize() == window.maximumSize())
    standIn.setFixedSize(window.minimumSize());
  else
    standIn.resize(window.size());
  const auto id = static_cast<xcb_window_t>(standIn.winId());
  // The window manager decides by the window's hints: they must have
  // reached the server before it is asked.
  std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));

  Connection c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(c.get()) != 0) return std::nullopt;
  const xcb_window_t root = RootWindow(c.get());
  const xcb_atom_t extents = Atom(c.get(), "_NET_FRAME_EXTENTS");
  const xcb_atom_t request = Atom(c.get(), "_NET_REQUEST_FRAME_EXTENTS");
  if (!Supported(c.get(), root, request)) return std::nullopt;

  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c.get(), id, XCB_CW_EVENT_MASK, &mask);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(c.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c.get());
  // The answer may have come already: the stand-in is new, so whatever
  // stands there is the window manager's.
  if (const std::optional<QMargins> known = ReadExtents(c.get(), id, extents)) return known;
  if (!AwaitExtents(c.get(), id, extents)) return std::nullopt;
  return ReadExtents(c.get(), id, extents);
}

QMargins MarginsQtKnows(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// For a window placed before anyone could tell its frame: once the window
// manager has framed it, the window is placed again so that the frame covers
// the outer rectangle it was given.
class PlaceWhenFramed : public QObject {
 public:
  static constexpr char kName[] = "zefoPlaceWhenFramed";

  PlaceWhenFramed(QWidget& window, const QRect& outer) : QObject(&window), window_(window), outer_(outer) {
    setObjectName(QLatin1String(kName));
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The frame is drawn by the time the window is first exposed; the
    // window itself need not move for that.
    if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle() != nullptr)
      window_.windowHandle()->installEventFilter(this);
    const bool framed = event->type() == QEvent::Expose || event->type() == QEvent::Move;
    if (!framed) return false;
    const QMargins frame = MarginsQtKnows(window_);
    if (frame.isNull()) return false;
    window_.removeEventFilter(this);
    if (window_.windowHandle() != nullptr) window_.windowHandle()->removeEventFilter(this);
    deleteLater();
    window_.setProperty(kKnownFrame, QVariant::fromValue(frame));
    window_.setGeometry(outer_.marginsRemoved(frame));
    return false;
  }

 private:
  QWidget& window_;
  QRect outer_;
};

}  // namespace

QMargins FrameMargins(QWidget& window) {
  QMargins margins = MarginsQtKnows(window);
  if (margins.isNull()) {
    const QVariant kept = window.property(kKnownFrame);
    if (kept.isValid()) return kept.value<QMargins>();
    margins = AskWindowManager(window).value_or(QMargins());
  }
  window.setProperty(kKnownFrame, QVariant::fromValue(margins));
  return margins;
}

QRect OuterGeometry(QWidget& window) { return window.geometry().marginsAdded(FrameMargins(window)); }

void SetOuterGeometry(QWidget& window, const QRect& outer) {
  delete window.findChild<QObject*>(QLatin1String(PlaceWhenFramed::kName), Qt::FindDirectChildrenOnly);
  const QMargins frame = FrameMargins(window);
  window.setGeometry(outer.marginsRemoved(frame));
  if (frame.isNull() && QGuiApplication::platformName() == QLatin1String("xcb")) new PlaceWhenFramed(window, outer);
}

}  // namespace zefo
