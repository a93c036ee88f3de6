// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player window's own settings: read at its creation, written at its
// destruction (SW by the Exit command).

#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

namespace zefo {

// FNTN, FNTS (points) and FNTB; only read when FNTN is not empty.
struct PlaylistFontSetting {
  QString name;
  int pointSize = 0;
  bool bold = false;
};

struct PlayerSettings {
  std::optional<PlaylistFontSetting> font;
  bool autoRepeat = false;  // R
  bool mixPL = false;       // M
  int volume = 0;           // V, the volume bar's position: written here, read by RestoreVolumeSetting
  QRect geometry;           // L, T, W, H: the frame's position and the window's size
};

// All but V, which the transport restores itself.
PlayerSettings ReadPlayerSettings();
// L, T, H, W, R, M and V, in this order (the font is written when it is chosen).
void WritePlayerSettings(const PlayerSettings& settings);

// The list's font: `design` with the stored name, size and weight applied.
QFont PlaylistFont(const QFont& design, const std::optional<PlaylistFontSetting>& stored);

// SW: whether the window was shown at the last exit.
bool ReadWindowShown();
void WriteWindowShown(bool shown);

}  // namespace zefo
