// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ogg page checksums made right on a fuzzer's bytes, so that the fuzzer
// reaches past them into the pages.

#include <cstdint>
#include <cstring>
#include <vector>

namespace zefo::fuzz {

inline std::uint32_t PageCrc(const unsigned char* page, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= std::uint32_t{i >= 22 && i < 26 ? 0u : page[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Every page found from the start, one after another, gets its checksum.
inline void FixChecksums(std::vector<unsigned char>& bytes) {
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

}  // namespace zefo::fuzz
