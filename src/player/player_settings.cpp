// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_settings.h"

#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/registry.h"

namespace zefo {

namespace {

// Stores the player's settings as text values under RegKey, with the conversion helpers turning
// numbers and flags into text and back.
QString Read(const QString& name) { return ReadRegStr(RegKey, name); }
int ReadInt(const QString& name) { return StrToIntZ(Read(name)); }
bool ReadFlag(const QString& name) { return StrToBool01(Read(name)); }

}  // namespace

// The volume keeps its 0 in the result, so a caller has to fill it in before handing the struct to
// WritePlayerSettings, or V is stored as 0.
PlayerSettings ReadPlayerSettings() {
  PlayerSettings settings;
  const QString fontName = Read(val::FNTN);
  if (!fontName.isEmpty()) settings.font = PlaylistFontSetting{fontName, ReadInt(val::FNTS), ReadFlag(val::FNTB)};
  settings.autoRepeat = ReadFlag(val::R);
  settings.mixPL = ReadFlag(val::M);
  // QRect takes x, y, width and height, so W comes before H here, although they are written the
  // other way round.
  settings.geometry = QRect(ReadInt(val::L), ReadInt(val::T), ReadInt(val::W), ReadInt(val::H));
  return settings;
}

void WritePlayerSettings(const PlayerSettings& settings) {
  WriteRegStr(RegKey, val::L, IntToStrS(settings.geometry.left()));
  WriteRegStr(RegKey, val::T, IntToStrS(settings.geometry.top()));
  WriteRegStr(RegKey, val::H, IntToStrS(settings.geometry.height()));
  WriteRegStr(RegKey, val::W, IntToStrS(settings.geometry.width()));
  WriteRegStr(RegKey, val::R, BoolToStr01(settings.autoRepeat));
  WriteRegStr(RegKey, val::M, BoolToStr01(settings.mixPL));
  WriteRegStr(RegKey, val::V, IntToStrS(settings.volume));
}

QFont PlaylistFont(const QFont& design, const std::optional<PlaylistFontSetting>& stored) {
  if (!stored) return design;
  // Starting from a copy of the design font keeps whatever is not stored, such as italics.
  QFont font = design;
  font.setFamily(stored->name);
  // A size that is no number keeps the design size rather than an invalid one.
  if (stored->pointSize > 0) font.setPointSize(stored->pointSize);
  font.setBold(stored->bold);
  return font;
}

bool ReadWindowShown() { return ReadFlag(val::SW); }

void WriteWindowShown(bool shown) { WriteRegStr(RegKey, val::SW, BoolToStr01(shown)); }

}  // namespace zefo
