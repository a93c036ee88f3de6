// SPDX-License-Identifier: GPL-3.0-or-later
// Windows under a window manager that draws frames (openbox on a private
// Xvfb): where their frames sit, and what the stored geometry describes.
// The frame is measured on the server, as the window manager's own window
// around the program's.

#include "player_test_support.h"
#include "settings/keys.h"
#include "settings/paths.h"
#include "settings/registry.h"
#include "test_env.h"
#include "dialogs/audire_window.h"
#include "ui/main_windows.h"
#include "dialogs/opt_window.h"
#include "player/player_window.h"
#include "dialogs/tag_edit_window.h"
#include "x11/x11_connection.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zefo {
namespace {

xcb_connection_t* X() { return QtX11Connection(); }

// The window manager's frame around `window`: its ancestor just below the
// root, with its border. Nothing while the window is not framed.
std::optional<QRect> FrameOnServer(QWidget& window) {
  xcb_window_t w = static_cast<xcb_window_t>(window.winId());
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(X(), xcb_query_tree(X(), w), nullptr);
    if (tree == nullptr) return std::nullopt;
    const xcb_window_t parent = tree->parent;
    const xcb_window_t root = tree->root;
    std::free(tree);
    if (parent == root) break;
    w = parent;
  }
  if (w == static_cast<xcb_window_t>(window.winId())) return std::nullopt;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(X(), xcb_get_geometry(X(), w), nullptr);
  if (g == nullptr) return std::nullopt;
  const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
  std::free(g);
  return frame;
}

// Shows `window` and waits until the window manager has framed it and the
// frame stands still.
std::optional<QRect> ShowFramed(QWidget& window) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return std::nullopt;
  std::optional<QRect> last;
  int still = 0;
  const bool settled = QTest::qWaitFor([&] {
    const std::optional<QRect> now = FrameOnServer(window);
    still = now && now == last ? still + 1 : 0;
    last = now;
    return still >= 3;
  }, 10000);
  return settled ? last : std::nullopt;
}

class WindowFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* const argv[] = {"zefo"};
    SetCommandLine(1, argv);
    test::WriteFirstRunSettings();
  }
  static QRect Stored() {
    const auto read = [](const QString& name) { return ReadRegStr(RegKey, name).toInt(); };
    return {read(val::L), read(val::T), read(val::W), read(val::H)};
  }
  static void Store(const QRect& r) {
    WriteRegStr(RegKey, val::L, QString::number(r.left()));
    WriteRegStr(RegKey, val::T, QString::number(r.top()));
    WriteRegStr(RegKey, val::W, QString::number(r.width()));
    WriteRegStr(RegKey, val::H, QString::number(r.height()));
  }
};

TEST_F(WindowFrames, TheStoredRectangleIsThePlayersFrameOnRestoreAndOnSave) {
  for (const QRect stored : {QRect(100, 100, 320, 238), QRect(250, 180, 420, 330)}) {
    SCOPED_TRACE(stored.width());
    Store(stored);
    MainWindows windows;
    ASSERT_TRUE(windows.Create());
    // The start runs on for a while before the window is shown.
    QTest::qWait(200);
    TDarvPlayer& player = *windows.DarvPlayer();
    const std::optional<QRect> frame = ShowFramed(player);
    ASSERT_TRUE(frame.has_value()) << "the window manager drew no frame";
    EXPECT_EQ(*frame, stored);
    EXPECT_LT(player.geometry().height(), stored.height()) << "the frame's title takes part of the height";
    windows.Destroy();
    EXPECT_EQ(Stored(), stored);
  }
}

TEST_F(WindowFrames, APlayerNeverShownSavesTheRectangleItWasGiven) {
  const QRect stored(300, 200, 330, 250);
  Store(stored);
  {
    MainWindows windows;
    ASSERT_TRUE(windows.Create());
    QTest::qWait(300);
    windows.Destroy();
  }
  EXPECT_EQ(Stored(), stored);
}

// Takes _NET_REQUEST_FRAME_EXTENTS out of the window manager's list of what
// it supports while it lives, as window managers without it have it.
class WithoutFrameRequests {
 public:
  WithoutFrameRequests() {
    root_ = RootWindow(X());
    supported_ = Atom(X(), "_NET_SUPPORTED");
    atoms_ = ReadAtoms(X(), root_, supported_);
    std::vector<xcb_atom_t> fewer;
    const xcb_atom_t request = Atom(X(), "_NET_REQUEST_FRAME_EXTENTS");
    for (xcb_atom_t a : atoms_)
      if (a != request) fewer.push_back(a);
    removed_ = fewer.size() < atoms_.size();
    Write(fewer);
  }
  ~WithoutFrameRequests() { Write(atoms_); }
  bool Removed() const { return removed_; }

 private:
  void Write(const std::vector<xcb_atom_t>& atoms) {
    xcb_change_property(X(), XCB_PROP_MODE_REPLACE, root_, supported_, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    std::free(xcb_get_input_focus_reply(X(), xcb_get_input_focus(X()), nullptr));
  }

  xcb_window_t root_ = 0;
  xcb_atom_t supported_ = XCB_ATOM_NONE;
  std::vector<xcb_atom_t> atoms_;
  bool removed_ = false;
};

TEST_F(WindowFrames, AWindowManagerThatCannotTellTheFrameBeforehandStillGetsTheStoredFrame) {
  const WithoutFrameRequests unasked;
  ASSERT_TRUE(unasked.Removed());
  const QRect stored(150, 120, 360, 280);
  Store(stored);
  MainWindows windows;
  ASSERT_TRUE(windows.Create());
  TDarvPlayer& player = *windows.DarvPlayer();
  ASSERT_TRUE(ShowFramed(player).has_value());
  const std::optional<QRect> frame = ShowFramed(player);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(*frame, stored);
  windows.Destroy();
  EXPECT_EQ(Stored(), stored);
}

TEST_F(WindowFrames, DialogsAreCentredByTheirFrame) {
  TOpt opt;
  TTagEdit tagEdit;
  TAudire audire;
  audire.setModal(false);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (QWidget* window : {static_cast<QWidget*>(&opt), static_cast<QWidget*>(&tagEdit),
                          static_cast<QWidget*>(&audire)}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    const std::optional<QRect> frame = ShowFramed(*window);
    ASSERT_TRUE(frame.has_value()) << "the window manager drew no frame";
    EXPECT_GT(frame->height(), window->height()) << "a frame with a title";
    EXPECT_NEAR(frame->center().x(), area.center().x(), 1);
    EXPECT_NEAR(frame->center().y(), area.center().y(), 1);
    window->hide();
  }
}

}  // namespace
}  // namespace zefo
