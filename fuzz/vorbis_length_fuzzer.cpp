// SPDX-License-Identifier: GPL-3.0-or-later
// The labels' Ogg Vorbis length from the pages on any bytes, with every
// page's checksum made right first (so that the fuzzer reaches past it):
// nothing harms the reader, and a length it gives is the one the Vorbis
// decoder reports for the same bytes.

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/decoder.h"
#include "engine/vorbis_length.h"
#include "fuzz_check.h"
#include "ogg_checksums.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  zefo::fuzz::FixChecksums(bytes);
  auto source = zefo::engine::ByteSource::FromMemory(bytes.data(), 0, bytes.size());
  if (!source) return 0;
  const std::optional<zefo::engine::VorbisLength> pages = zefo::engine::VorbisLengthFromPages(*source);
  if (!pages) return 0;
  auto decoder = zefo::engine::OpenDecoder(zefo::engine::ByteSource::FromMemory(bytes.data(), 0, bytes.size()));
  ZEFO_FUZZ_CHECK(decoder != nullptr);
  ZEFO_FUZZ_CHECK(decoder->ChannelType() == zefo::BASS_CTYPE_STREAM_OGG);
  ZEFO_FUZZ_CHECK(decoder->Format().rate == pages->rate);
  ZEFO_FUZZ_CHECK(decoder->LengthFrames() == pages->frames);
  return 0;
}
