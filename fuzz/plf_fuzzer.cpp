// SPDX-License-Identifier: GPL-3.0-or-later
// The .plf reader and writer: any bytes split into lines the same way whether
// they come at once, in pieces or from a file; what the writer makes of those
// lines reads back as the same lines, less the ones a playlist cannot hold.

#include "fuzz_check.h"
#include "playlist/plf_file.h"

#include <QByteArray>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QList<QByteArray> ReadThroughAFile(QByteArrayView bytes) {
  const int fd = ::memfd_create("plf", MFD_CLOEXEC);
  ZEFO_FUZZ_CHECK(fd >= 0);
  ZEFO_FUZZ_CHECK(::write(fd, bytes.data(), static_cast<size_t>(bytes.size())) == bytes.size());
  ZEFO_FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
  const zefo::PlaylistFileContent content = zefo::ReadPlaylistFrom(fd);
  ::close(fd);
  ZEFO_FUZZ_CHECK(content.opened && content.errorCode == 0);
  return content.paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> lines = zefo::ParsePlaylistText(bytes);

  // Fed in pieces whose sizes come from the data itself.
  zefo::PlfLineReader reader;
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype piece = 1 + static_cast<unsigned char>(bytes[at]) % 7;
    reader.Feed(bytes.sliced(at, std::min(piece, bytes.size() - at)));
    at += piece;
  }
  ZEFO_FUZZ_CHECK(reader.Finish() == lines);
  ZEFO_FUZZ_CHECK(ReadThroughAFile(bytes) == lines);

  const zefo::EncodedPlaylist encoded = zefo::EncodePlaylist(lines);
  QList<QByteArray> kept;
  for (const QByteArray& line : lines) {
    if (zefo::FitsPlaylistLine(line)) kept.append(line);
  }
  ZEFO_FUZZ_CHECK(encoded.leftOut == lines.size() - kept.size());
  ZEFO_FUZZ_CHECK(zefo::ParsePlaylistText(encoded.text) == kept);
  ZEFO_FUZZ_CHECK(zefo::EncodePlaylist(kept).text == encoded.text);
  return 0;
}
