// SPDX-License-Identifier: GPL-3.0-or-later
// Vorbis comments, as the playlist's labels read them, on any comment block:
// the bytes are the block (vendor, count, fields), carried in an Ogg Vorbis
// file (across pages of a size the first byte chooses), an Ogg Opus file
// and a FLAC file. Nothing harms the reader, the containers read alike and
// the same each time, and comments it takes name an artist or a title.

#include "fuzz_check.h"
#include "memory_file.h"
#include "tags/track_tags.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace {

QByteArray Little32(std::uint32_t value) {
  QByteArray out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// One page of stream 1 holding `segments` (lacing values) of `data`.
QByteArray Page(bool first, bool continued, std::uint32_t sequence, const QList<int>& segments,
                const QByteArray& data) {
  QByteArray page("OggS");
  page += '\0';
  page += static_cast<char>((first ? 0x02 : 0) | (continued ? 0x01 : 0));
  page += QByteArray(8, '\0') + Little32(1) + Little32(sequence) + Little32(0);
  page += static_cast<char>(segments.size());
  for (const int length : segments) page += static_cast<char>(length);
  return page + data;
}

// An Ogg file of two packets, the second split into pages of at most
// `pageSegments` segments.
QByteArray OggFile(const QByteArray& first, const QByteArray& second, int pageSegments) {
  QByteArray file = Page(true, false, 0, {static_cast<int>(first.size())}, first);
  QList<int> lacing;
  for (qsizetype left = second.size(); ; left -= 255) {
    lacing.append(static_cast<int>(std::min<qsizetype>(left, 255)));
    if (left < 255) break;
  }
  qsizetype at = 0;
  for (qsizetype i = 0; i < lacing.size(); i += pageSegments) {
    const QList<int> segments = lacing.mid(i, pageSegments);
    qsizetype bytes = 0;
    for (const int length : segments) bytes += length;
    file += Page(false, i > 0, static_cast<std::uint32_t>(1 + i / pageSegments), segments, second.mid(at, bytes));
    at += bytes;
  }
  return file;
}

// A FLAC file: an empty stream information block, then `block` as its comments.
QByteArray FlacFile(const QByteArray& block) {
  const auto length = static_cast<std::uint32_t>(block.size());
  QByteArray flac("fLaC");
  flac += QByteArray("\x00\x00\x00\x22", 4) + QByteArray(34, '\0');
  flac += static_cast<char>(0x84);
  flac += static_cast<char>((length >> 16) & 0xFF);
  flac += static_cast<char>((length >> 8) & 0xFF);
  flac += static_cast<char>(length & 0xFF);
  return flac + block;
}

std::optional<zefo::TrackTags> Read(const QByteArray& file) {
  const zefo::fuzz::MemoryFile memory(file);
  const std::optional<zefo::TrackTags> tags = zefo::ReadTrackTags(memory.Path());
  ZEFO_FUZZ_CHECK(zefo::ReadTrackTags(memory.Path()) == tags);
  return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0xFFFFFF) return 0;
  const int pageSegments = 1 + data[0] % 8;
  const QByteArray block(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  // Nothing at the end reads as an ID3v1 tag.
  const QByteArray silence(128, '\0');

  const QByteArray vorbisId = QByteArray("\x01vorbis", 7) + QByteArray(23, '\0');
  const std::optional<zefo::TrackTags> vorbis =
      Read(OggFile(vorbisId, QByteArray("\x03vorbis", 7) + block + '\x01', pageSegments) + silence);
  const QByteArray opusHead = QByteArray("OpusHead\x01\x02", 10) + QByteArray(9, '\0');
  const std::optional<zefo::TrackTags> opus =
      Read(OggFile(opusHead, QByteArray("OpusTags") + block, pageSegments) + silence);
  // The Vorbis packet ends in a framing byte, which a field cut short may
  // take in: it is compared with a FLAC block that holds that byte too.
  const std::optional<zefo::TrackTags> flac = Read(FlacFile(block) + silence);
  const std::optional<zefo::TrackTags> framedFlac = Read(FlacFile(block + '\x01') + silence);

  ZEFO_FUZZ_CHECK(opus == flac);
  ZEFO_FUZZ_CHECK(vorbis == framedFlac);
  for (const auto* tags : {&vorbis, &opus})
    if (*tags) ZEFO_FUZZ_CHECK(!(*tags)->artist.isEmpty() || !(*tags)->title.isEmpty());
  return 0;
}
