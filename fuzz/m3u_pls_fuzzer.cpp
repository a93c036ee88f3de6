// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of other players' playlists, M3U and PLS: any bytes give paths
// that stand in the list's folder or are absolute, whatever the lines end
// in, and what the hand-off file cannot hold as a line is told by the writer.

#include "fuzz_check.h"
#include "playlist/other_playlists.h"
#include "playlist/plf_file.h"

#include <QByteArray>

#include <cstdint>

namespace {

const QByteArray kFolder = "/list/";

// The same text with every line ending a LF: the readers skip empty lines,
// so they must give the same paths.
QByteArray WithLfEndings(QByteArrayView bytes) {
  QByteArray text = bytes.toByteArray();
  text.replace('\r', '\n');
  return text;
}

void Check(const zefo::OtherPlaylist& list, QByteArrayView text) {
  ZEFO_FUZZ_CHECK(list.leftOut >= 0);
  ZEFO_FUZZ_CHECK((list.leftOut == 0) == list.firstLeftOut.isEmpty());
  ZEFO_FUZZ_CHECK(list.leftOut == 0 || list.firstLeftOutLine >= 1);
  // Each entry comes from a line of its own.
  ZEFO_FUZZ_CHECK(list.paths.size() + list.leftOut <= text.count('\n') + text.count('\r') + 1);
  for (const QByteArray& path : list.paths) {
    ZEFO_FUZZ_CHECK(path.startsWith('/'));
    ZEFO_FUZZ_CHECK(!path.contains('\0'));
  }
  const zefo::EncodedPlaylist encoded = zefo::EncodePlaylist(list.paths);
  qsizetype fitting = 0;
  for (const QByteArray& path : list.paths) fitting += zefo::FitsPlaylistLine(path) ? 1 : 0;
  ZEFO_FUZZ_CHECK(encoded.leftOut == list.paths.size() - fitting);
  ZEFO_FUZZ_CHECK(zefo::ParsePlaylistText(encoded.text).size() == fitting);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QByteArray lf = WithLfEndings(bytes);

  const zefo::OtherPlaylist m3u = zefo::ParseM3u(bytes, kFolder);
  Check(m3u, bytes);
  ZEFO_FUZZ_CHECK(zefo::ParseM3u(lf, kFolder).paths == m3u.paths);

  const zefo::OtherPlaylist pls = zefo::ParsePls(bytes, kFolder);
  Check(pls, bytes);
  ZEFO_FUZZ_CHECK(zefo::ParsePls(lf, kFolder).paths == pls.paths);
  return 0;
}
