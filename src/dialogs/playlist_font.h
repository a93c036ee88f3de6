// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The playlist font chosen in the options window: the font dialog set up for
// it, the font it opens on, and how the choice is stored (FNTN, FNTS, FNTB).

#include <QFont>

class QFontDialog;

namespace zefo {

inline constexpr int kMinPlaylistFontPoints = 8;
inline constexpr int kMaxPlaylistFontPoints = 18;

// Whether `family` (a name as the font database gives it, with or without
// its foundry) is a symbol font, whose glyphs are pictures rather than letters.
bool IsSymbolFont(const QString& family);

// The font's size in points; a font sized in pixels is converted at `dpi`.
int FontPoints(const QFont& font, double dpi);

// `font` as the playlist takes it: in points, held to 8..18, without
// underline or strike-out.
QFont PlaylistFontChoice(const QFont& font, double dpi);

// What the dialog opens on for a list showing `shown`: the face and style
// the font database really gives it (a design face that is not installed
// falls back to another), at its size in points held to 8..18. The dialog
// finds its style by the database's own style name; without it, it looks
// for a name made from the weight, which does not match in every language.
QFont PlaylistFontPreset(const QFont& shown, double dpi);

// Sets up Qt's own font dialog for the playlist: scalable faces only,
// without the symbol fonts, no effects (underline, strike-out), sizes 8..18
// only, and a sample box high enough for the sample text at the largest size.
void SetUpPlaylistFontDialog(QFontDialog& dialog);

// Writes FNTN (the family), FNTS (the points) and FNTB ("1" when bold).
// Italic is not stored.
void WritePlaylistFont(const QFont& font);

}  // namespace zefo
