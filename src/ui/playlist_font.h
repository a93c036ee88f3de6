#pragma once

// The playlist font chosen in the options window, and how it is stored
// (FNTN, FNTS, FNTB).

#include <QFont>

namespace zefo {

inline constexpr int kMinPlaylistFontPoints = 8;
inline constexpr int kMaxPlaylistFontPoints = 18;

// The font's size in points; a font sized in pixels is converted at `dpi`.
int FontPoints(const QFont& font, double dpi);

// `font` as the playlist takes it: in points, held to 8..18, without
// underline or strike-out.
QFont PlaylistFontChoice(const QFont& font, double dpi);

// Writes FNTN (the family), FNTS (the points) and FNTB ("1" when bold).
// Italic is not stored.
void WritePlaylistFont(const QFont& font);

}  // namespace zefo
