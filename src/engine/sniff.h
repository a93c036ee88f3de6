// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/decoder.h"

#include <cstdint>

namespace zefo::engine {

class ByteSource;

struct Sniffed {
  Container container = Container::Unknown;
  int mpegLayer = 0;  // 1..3 for Container::Mpeg
  // An Info, Xing or VBRI header in the first frame gives the frame count,
  // and that count agrees with the file's size at the stream's bit rates:
  // the decoder's length is exact without a scan.
  bool mpegLengthDeclared = false;
};

// Tells the container from the first bytes of `source` and rewinds it.
// An Ogg stream is told by the first packets of its logical streams (Opus
// or Vorbis). FLAC and MPEG audio may follow ID3v2 tags; MPEG audio is
// recognised by a run of consecutive valid frame headers near the start, so
// that random data is not taken for it.
Sniffed SniffContent(ByteSource& source);

// One MPEG audio frame header, decoded; valid() is false for a bad one.
struct MpegHeader {
  int version = 0;  // 1, 2, or 25 for MPEG 2.5
  int layer = 0;
  bool mono = false;
  std::uint32_t rate = 0;
  std::uint32_t frameBytes = 0;

  bool valid() const { return frameBytes != 0; }
  bool SameStream(const MpegHeader& other) const {
    return version == other.version && layer == other.layer && rate == other.rate;
  }
};
// Free-format frames (bit rate index 0) have no length here and count as bad.
MpegHeader ParseMpegHeader(const unsigned char* bytes);

}  // namespace zefo::engine
