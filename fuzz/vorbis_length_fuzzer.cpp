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

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t PageCrc(const unsigned char* page, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= std::uint32_t{i >= 22 && i < 26 ? 0u : page[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Every page found from the start, one after another, gets its checksum.
void FixChecksums(std::vector<unsigned char>& bytes) {
  for (std::size_t at = 0; at + 27 <= bytes.size();) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) return;
    const std::size_t segments = bytes[at + 26];
    if (at + 27 + segments > bytes.size()) return;
    std::size_t size = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) size += bytes[at + 27 + i];
    if (at + size > bytes.size()) return;
    const std::uint32_t crc = PageCrc(bytes.data() + at, size);
    for (int i = 0; i < 4; ++i) bytes[at + 22 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
    at += size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  FixChecksums(bytes);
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
