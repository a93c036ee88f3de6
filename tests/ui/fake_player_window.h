// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in for the player window: a top-level window with the list, the
// volume bar and the 71-pixel tool panel as children, laid out by the player
// window's own rule (FormResize in player/player_layout.h).

#include "dialogs/player_window_port.h"
#include "player/player_layout.h"

#include <QStringList>
#include <QWidget>

namespace zefo::test {

class FakePlayerWindow : public PlayerWindowPort {
 public:
  static constexpr int kToolPan = 71;

  FakePlayerWindow() : list(new QWidget(&window)), volume(new QWidget(&window)), toolPanel(new QWidget(&window)) {
    const PlayerLayout design = DesignLayout();
    list->setGeometry(design.pl);
    volume->setGeometry(design.volu);
    toolPanel->setGeometry(design.toolPan);
    window.setGeometry(100, 300, 300, 201);
    FormResize();
  }

  QWidget* PlayerWidget() override { return &window; }
  QWidget* PlaylistView() override { return list; }
  int ToolPanelHeight() const override { return toolPanel->height(); }
  void FormResize() override {
    const PlayerLayout next =
        zefo::FormResize({list->geometry(), volume->geometry(), toolPanel->geometry()}, window.size(), !list->isHidden());
    list->setGeometry(next.pl);
    volume->setGeometry(next.volu);
    toolPanel->setGeometry(next.toolPan);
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
  QWidget* volume;
  QWidget* toolPanel;
  QStringList calls;
};

}  // namespace zefo::test
