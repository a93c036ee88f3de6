// SPDX-License-Identifier: GPL-3.0-or-later
// The labels' Ogg Opus length from the pages on any bytes, with every page's
// checksum made right first (so that the fuzzer reaches past it): nothing
// harms the reader, and a length it gives is the one the Opus decoder
// reports for the same bytes.

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/decoder.h"
#include "engine/opus_length.h"
#include "fuzz_check.h"
#include "ogg_checksums.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  zefo::fuzz::FixChecksums(bytes);
  auto source = zefo::engine::ByteSource::FromMemory(bytes.data(), 0, bytes.size());
  if (!source) return 0;
  const std::optional<std::uint64_t> pages = zefo::engine::OpusLengthFromPages(*source);
  if (!pages) return 0;
  auto decoder = zefo::engine::OpenDecoder(zefo::engine::ByteSource::FromMemory(bytes.data(), 0, bytes.size()));
  ZEFO_FUZZ_CHECK(decoder != nullptr);
  ZEFO_FUZZ_CHECK(decoder->ChannelType() == zefo::BASS_CTYPE_STREAM_OPUS);
  ZEFO_FUZZ_CHECK(decoder->Format().rate == zefo::engine::kOpusRate);
  ZEFO_FUZZ_CHECK(decoder->LengthFrames() == *pages);
  return 0;
}
