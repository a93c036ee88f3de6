// SPDX-License-Identifier: GPL-3.0-or-later
// The playlist rule: a file name's ending, compared without letter case.

#include "playlist/playlist_path.h"

namespace zefo {

namespace {

char LowerLatin(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithCaseless(QByteArrayView path, QByteArrayView suffix) {
  if (path.size() < suffix.size()) return false;
  const QByteArrayView end = path.last(suffix.size());
  for (qsizetype i = 0; i < suffix.size(); ++i)
    if (LowerLatin(end[i]) != suffix[i]) return false;
  return true;
}

}  // namespace

bool IsPlaylistPath(QByteArrayView path) { return EndsWithCaseless(path, ".plf"); }

}  // namespace zefo
