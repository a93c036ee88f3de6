// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the options window needs of the player window. The player window
// implements this and hands itself to TOpt::ApplyPlayerSettings at step 7 of
// its creation; from then on the options window's controls act on it at once:
//   - the playlist's visibility (PLOn): PlaylistView() shown or hidden and
//     parked, the window moved and resized, then FormResize();
//   - the playlist font (PLFont): PlaylistView()'s font, and a shown window
//     hidden and shown again through HidePlayer() and ShowPlayer();
//   - the transparency (IPAlph, IPAlphVal): PlayerWidget()'s window opacity.

class QWidget;

namespace zefo {

class PlayerWindowPort {
 public:
  virtual ~PlayerWindowPort() = default;

  // The player window itself: its position, size, visibility and opacity.
  virtual QWidget* PlayerWidget() = 0;
  // The playlist box PL: its font, visibility, top and height.
  virtual QWidget* PlaylistView() = 0;
  // The height of the tool panel ToolPan.
  virtual int ToolPanelHeight() const = 0;
  // Lays the controls out for the current client size, with PL as it is now.
  virtual void FormResize() = 0;
  // HideAppClick: hides the window (its hide handler makes "Показать" the
  // tray menu's default).
  virtual void HidePlayer() = 0;
  // Shows the window in front (its show handler makes "Скрыть" the default).
  virtual void ShowPlayer() = 0;
};

}  // namespace zefo
