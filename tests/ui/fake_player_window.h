#pragma once

// A stand-in for the player window: a top-level window with a list child and
// a 71-pixel tool panel, laid out as the player window lays itself out.

#include "dialogs/player_window_port.h"

#include <QStringList>
#include <QWidget>

namespace zefo::test {

class FakePlayerWindow : public PlayerWindowPort {
 public:
  static constexpr int kToolPan = 71;

  FakePlayerWindow() : list(new QWidget(&window)) {
    window.setGeometry(100, 300, 300, 201);
    list->setGeometry(0, 0, 290, 126);
    FormResize();
  }

  QWidget* PlayerWidget() override { return &window; }
  QWidget* PlaylistView() override { return list; }
  int ToolPanelHeight() const override { return kToolPan; }
  void FormResize() override {
    if (!list->isHidden()) list->resize(window.width(), window.height() - kToolPan - 5);
  }
  void HidePlayer() override {
    calls << QStringLiteral("hide");
    window.hide();
  }
  void ShowPlayer() override {
    calls << QStringLiteral("show");
    window.show();
  }

  QWidget window;
  QWidget* list;
  QStringList calls;
};

}  // namespace zefo::test
