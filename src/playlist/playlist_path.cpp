// SPDX-License-Identifier: GPL-3.0-or-later
// The playlist rule: a file name's ending, compared without letter case.

#include "playlist/playlist_path.h"

#include <array>
#include <utility>

namespace zefo {

namespace {

// Tells a playlist's format by comparing the end of its path with a table of endings, folding only
// ASCII letters so that other bytes and the locale play no part.
char LowerLatin(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the path is folded, so `suffix` must be lower case.
bool EndsWithCaseless(QByteArrayView path, QByteArrayView suffix) {
  if (path.size() < suffix.size()) return false;
  const QByteArrayView end = path.last(suffix.size());
  for (qsizetype i = 0; i < suffix.size(); ++i)
    if (LowerLatin(end[i]) != suffix[i]) return false;
  return true;
}

// Order does not matter: "a.m3u8" ends in "m3u8", not ".m3u".
constexpr std::array<std::pair<const char*, PlaylistFormat>, 4> kEndings = {{
    {".plf", PlaylistFormat::Plf},
    {".m3u", PlaylistFormat::M3u},
    {".m3u8", PlaylistFormat::M3u8},
    {".pls", PlaylistFormat::Pls},
}};

}  // namespace

PlaylistFormat PlaylistFormatOf(QByteArrayView path) {
  for (const auto& [ending, format] : kEndings)
    if (EndsWithCaseless(path, ending)) return format;
  return PlaylistFormat::None;
}

bool IsPlaylistPath(QByteArrayView path) { return PlaylistFormatOf(path) != PlaylistFormat::None; }

}  // namespace zefo
