// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sniff.h"

#include "engine/byte_source.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <optional>
#include <vector>

namespace zefo::engine {
namespace {

constexpr std::size_t kProbeBytes = 12 * 1024;
constexpr std::size_t kSyncSearchBytes = 4096;
constexpr int kFramesInARun = 3;
constexpr int kMaxId3v2Tags = 8;
// What may follow the last frame besides audio: ID3v1, Lyrics3 and APE tags.
constexpr std::uint64_t kTagSlackBytes = 16 * 1024;

// kbit/s by [version 1 or 2/2.5][layer - 1][index 1..14]
constexpr std::uint16_t kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr std::uint32_t kRates[3] = {44100, 48000, 32000};

std::uint32_t Id3v2Size(const unsigned char* b, std::size_t n) {
  if (n < 10 || std::memcmp(b, "ID3", 3) != 0) return 0;
  if (b[3] == 0xFF || b[4] == 0xFF || ((b[6] | b[7] | b[8] | b[9]) & 0x80) != 0) return 0;
  const std::uint32_t body = (std::uint32_t{b[6]} << 21) | (std::uint32_t{b[7]} << 14) |
                             (std::uint32_t{b[8]} << 7) | std::uint32_t{b[9]};
  const std::uint32_t footer = (b[5] & 0x10) != 0 ? 10 : 0;
  return 10 + body + footer;
}

// True when a run of frames starts at `at`: kFramesInARun headers of one
// stream, or fewer that end exactly at the end of the data or at an ID3v1 tag.
bool FrameRunAt(const std::vector<unsigned char>& data, std::size_t at, bool dataIsWholeFile) {
  const MpegHeader first = ParseMpegHeader(&data[at]);
  if (!first.valid()) return false;
  std::size_t pos = at;
  for (int frames = 0; frames < kFramesInARun; ++frames) {
    pos += (frames == 0 ? first : ParseMpegHeader(&data[pos])).frameBytes;
    if (frames + 1 == kFramesInARun) return true;
    if (dataIsWholeFile && (pos == data.size() || (pos + 3 <= data.size() && std::memcmp(&data[pos], "TAG", 3) == 0))) {
      return true;
    }
    if (pos + 4 > data.size()) return false;
    const MpegHeader next = ParseMpegHeader(&data[pos]);
    if (!next.valid() || !next.SameStream(first)) return false;
  }
  return true;
}

std::uint32_t BigEndian32(const unsigned char* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
}

std::uint32_t FrameBytesAt(int version, int layer, std::uint32_t rate, int bitrateIndex, int padding) {
  const std::uint32_t bitrate = 1000u * kBitrates[version == 1 ? 0 : 1][layer - 1][bitrateIndex];
  const auto pad = static_cast<std::uint32_t>(padding);
  if (layer == 1) return (12 * bitrate / rate + pad) * 4;
  if (layer == 3 && version != 1) return 72 * bitrate / rate + pad;
  return 144 * bitrate / rate + pad;
}

struct DeclaredCounts {
  std::uint32_t frames = 0;
  std::optional<std::uint32_t> bytes;  // the audio bytes, when the header gives them
  bool constantBitRate = false;        // an Info header: every frame has the first one's bit rate
};

// The frame count (and byte count) an Info/Xing/VBRI header in the frame at
// `at` declares; nothing when the frame carries no frame count.
std::optional<DeclaredCounts> DeclaredByHeader(const std::vector<unsigned char>& data, std::size_t at) {
  const MpegHeader header = ParseMpegHeader(&data[at]);
  if (header.layer != 3) return std::nullopt;
  const std::size_t sideInfo = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
  const std::size_t xing = at + 4 + sideInfo;
  if (xing + 16 <= data.size() &&
      (std::memcmp(&data[xing], "Xing", 4) == 0 || std::memcmp(&data[xing], "Info", 4) == 0)) {
    const std::uint32_t flags = BigEndian32(&data[xing + 4]);
    if ((flags & 1) == 0) return std::nullopt;
    DeclaredCounts counts{BigEndian32(&data[xing + 8]), std::nullopt, data[xing] == 'I'};
    if ((flags & 2) != 0) counts.bytes = BigEndian32(&data[xing + 12]);
    return counts;
  }
  const std::size_t vbri = at + 4 + 32;
  if (vbri + 18 <= data.size() && std::memcmp(&data[vbri], "VBRI", 4) == 0) {
    return DeclaredCounts{BigEndian32(&data[vbri + 14]), BigEndian32(&data[vbri + 10]), false};
  }
  return std::nullopt;
}

// Whether the declared counts fit the `available` bytes from the frame at `at`
// on: the file holds the bytes declared (all of it, less its tags, when no
// byte count is given) and not much more, and every frame lies between the
// smallest and the largest frame the stream's version, layer and rate allow,
// or has the first frame's size under an Info header (constant bit rate).
// Without a byte count only a constant bit rate tells what the frames take. A damaged or forged header that claims hours for a
// short file, or a file cut short, fails this, and the length then comes
// from a scan of the frames.
bool DeclaredLengthFits(const std::vector<unsigned char>& data, std::size_t at, std::uint64_t available) {
  const std::optional<DeclaredCounts> declared = DeclaredByHeader(data, at);
  if (!declared || declared->frames == 0) return false;
  const MpegHeader header = ParseMpegHeader(&data[at]);
  const std::uint64_t frames = declared->frames;
  std::uint64_t smallest = FrameBytesAt(header.version, header.layer, header.rate, 1, 0);
  std::uint64_t largest = FrameBytesAt(header.version, header.layer, header.rate, 14, 1);
  std::uint64_t audio = available;
  if (declared->bytes) {
    audio = *declared->bytes;
  } else if (!declared->constantBitRate) {
    return false;
  }
  if (declared->constantBitRate) {
    smallest = header.frameBytes - ((data[at + 2] >> 1) & 1);
    largest = smallest + 1;
  }
  // The header's own frame, and the tags after the last one.
  const std::uint64_t slack = largest + kTagSlackBytes;
  return audio <= available && available <= audio + slack && frames * smallest <= audio &&
         audio <= (frames + 1) * largest + slack;
}

// What the Ogg stream at the start of `data` holds, told by the first packet
// of each logical stream (each on a page of its own, all of them first): a
// file of Vorbis is Vorbis, one of Opus without Vorbis is Opus. Other Ogg
// streams go to the Vorbis decoder, which turns away what it cannot read.
Container OggContent(const std::vector<unsigned char>& data) {
  constexpr std::size_t kPageHeader = 27;
  constexpr unsigned char kFirstPage = 0x02;
  bool opus = false;
  std::size_t at = 0;
  while (at + kPageHeader <= data.size() && std::memcmp(&data[at], "OggS", 4) == 0 && (data[at + 5] & kFirstPage) != 0) {
    const std::size_t segments = data[at + 26];
    const std::size_t body = at + kPageHeader + segments;
    if (body > data.size()) break;
    std::size_t bodyBytes = 0;
    for (std::size_t i = 0; i < segments; ++i) bodyBytes += data[at + kPageHeader + i];
    const std::size_t packet = std::min(bodyBytes, data.size() - body);
    if (packet >= 7 && std::memcmp(&data[body], "\x01vorbis", 7) == 0) return Container::OggVorbis;
    if (packet >= 8 && std::memcmp(&data[body], "OpusHead", 8) == 0) opus = true;
    at = body + bodyBytes;
  }
  return opus ? Container::OggOpus : Container::OggVorbis;
}

}  // namespace

MpegHeader ParseMpegHeader(const unsigned char* b) {
  MpegHeader h;
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return h;
  const int versionBits = (b[1] >> 3) & 3;
  const int layerBits = (b[1] >> 1) & 3;
  const int bitrateIndex = b[2] >> 4;
  const int rateIndex = (b[2] >> 2) & 3;
  const int padding = (b[2] >> 1) & 1;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
      (b[3] & 3) == 2) {
    return h;
  }
  const int version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  const int layer = 4 - layerBits;
  const std::uint32_t rate = kRates[rateIndex] / (version == 1 ? 1 : version == 2 ? 2 : 4);
  const std::uint32_t bytes = FrameBytesAt(version, layer, rate, bitrateIndex, padding);
  h.version = version;
  h.layer = layer;
  h.mono = (b[3] >> 6) == 3;
  h.rate = rate;
  h.frameBytes = bytes;
  return h;
}

Sniffed SniffContent(ByteSource& source) {
  Sniffed result;
  std::vector<unsigned char> head(kProbeBytes);
  std::int64_t got = source.Read(head.data(), head.size());
  if (got < 4) {
    source.Seek(0, SEEK_SET);
    return result;
  }
  head.resize(static_cast<std::size_t>(got));
  if (head.size() >= 12 && (std::memcmp(head.data(), "RIFF", 4) == 0 || std::memcmp(head.data(), "RIFX", 4) == 0 ||
                            std::memcmp(head.data(), "RF64", 4) == 0) &&
      std::memcmp(&head[8], "WAVE", 4) == 0) {
    result.container = Container::Wave;
  } else if (std::memcmp(head.data(), "OggS", 4) == 0) {
    result.container = OggContent(head);
  } else {
    std::uint64_t start = 0;
    // A file may carry more than one ID3v2 tag in a row.
    int tags = 0;
    while (const std::uint32_t tag = tags++ < kMaxId3v2Tags ? Id3v2Size(head.data(), head.size()) : 0) {
      start += tag;
      if (source.Seek(static_cast<std::int64_t>(start), SEEK_SET) < 0) break;
      head.assign(kProbeBytes, 0);
      got = source.Read(head.data(), head.size());
      head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    if (head.size() >= 4 && std::memcmp(head.data(), "fLaC", 4) == 0) {
      result.container = Container::Flac;
      source.Seek(0, SEEK_SET);
      return result;
    }
    const bool wholeFile = start + head.size() >= source.Size();
    const std::size_t last = head.size() < 4 ? 0 : std::min(kSyncSearchBytes, head.size() - 3);
    for (std::size_t at = 0; at < last; ++at) {
      if (head[at] == 0xFF && FrameRunAt(head, at, wholeFile)) {
        result.container = Container::Mpeg;
        result.mpegLayer = ParseMpegHeader(&head[at]).layer;
        const std::uint64_t available = source.Size() - std::min<std::uint64_t>(source.Size(), start + at);
        result.mpegLengthDeclared = DeclaredLengthFits(head, at, available);
        break;
      }
    }
  }
  source.Seek(0, SEEK_SET);
  return result;
}

}  // namespace zefo::engine
