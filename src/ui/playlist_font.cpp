/*
 * Brings a chosen font into the form the playlist uses and saves a font's family, size and weight
 * as registry strings.
 */
#include "ui/playlist_font.h"

#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/registry.h"

#include <QtGlobal>

#include <algorithm>

namespace zefo {

int FontPoints(const QFont& font, double dpi) {
  if (font.pointSize() > 0) return font.pointSize();
  // 13 px at 96 dpi is 9.75, which rounds to 10 points.
  if (font.pixelSize() > 0 && dpi > 0) return qRound(font.pixelSize() * 72.0 / dpi);
  return 0;
}

QFont PlaylistFontChoice(const QFont& font, double dpi) {
  QFont choice = font;
  // A size that could not be told arrives as 0 and is raised to 8 here.
  choice.setPointSize(std::clamp(FontPoints(font, dpi), kMinPlaylistFontPoints, kMaxPlaylistFontPoints));
  choice.setUnderline(false);
  choice.setStrikeOut(false);
  return choice;
}

void WritePlaylistFont(const QFont& font) {
  WriteRegStr(RegKey, val::FNTN, font.family());
  WriteRegStr(RegKey, val::FNTS, IntToStrS(font.pointSize()));
  WriteRegStr(RegKey, val::FNTB, BoolToStr01(font.bold()));
}

}  // namespace zefo
