// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures of the player: the image list xImages with its fixed indexes,
// the window icon and the tray animation. All are drawn as SVG on a 16-unit
// grid; a QIcon renders them at whatever size and device pixel ratio it is
// asked for. Each call reads its file anew: build an icon once and keep it.

#include <QIcon>
#include <QString>

namespace zefo {

// Indexes of the image list xImages.
enum PictureIndex : int {
  kPicPlay = 0,
  kPicPause = 1,
  kPicStop = 2,
  kPicPrevious = 3,
  kPicNext = 4,
  kPicAddFile = 5,
  kPicAddFolder = 6,
  kPicLevels = 7,
  kPicSettings = 8,
  kPicExit = 9,
  kPicTagEditor = 10,
  kPicPlaylist = 11,
  kPicInfo = 12,
};

inline constexpr int kPictureCount = 13;
inline constexpr int kTrayFrameCount = 3;

// xImages[index]; a null icon for an index outside 0..kPictureCount-1.
QIcon Picture(int index);
// The program's icon (window, about tab).
QIcon WindowIcon();
// Tray animation frame 0..2; frame 0 is also the static tray icon.
// A null icon outside that range.
QIcon TrayFrame(int frame);
// The small picture of the options window's playlist font button.
QIcon FontPicture();

// The resource path behind each picture, for tests and renderers; "" when
// the index is out of range.
QString PicturePath(int index);
QString TrayFramePath(int frame);
QString WindowIconPath();
QString FontPicturePath();

}  // namespace zefo
