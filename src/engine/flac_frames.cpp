// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC frame headers and the end of the last frame, read from raw bytes.

#include "engine/flac_frames.h"

#include <algorithm>
#include <array>
#include <bit>

namespace zefo::engine {
namespace {

// The smallest frame: a header of 6 bytes, a subframe of 2 and the CRC-16.
constexpr std::size_t kSmallestFrame = 10;
// Four fixed bytes, up to seven for the coded number, two each for an explicit block size and
// sample rate, and one for the CRC-8.
constexpr std::size_t kLongestHeader = 16;

// Entry `byte` is the remainder after eight shifts, highest bit first. Bits pushed above the width
// never reach the test of `top`, so one mask at the end is enough: for CRC-8, byte 1 becomes 0x80
// after seven shifts, then 0x107, stored as 0x07.
template <int Bits, std::uint32_t Polynomial>
constexpr std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  constexpr std::uint32_t top = 1u << (Bits - 1);
  // Shifting a 32-bit value by 32 is undefined, hence the separate case.
  constexpr std::uint32_t mask = Bits == 32 ? 0xFFFFFFFFu : (1u << Bits) - 1;
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte << (Bits - 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & top) != 0 ? (crc << 1) ^ Polynomial : crc << 1;
    table[byte] = crc & mask;
  }
  return table;
}

constexpr auto kCrc8 = CrcTable<8, 0x07>();

// kCrc16[k][b]: what byte b contributes to the CRC-16 with k bytes after
// it, so that the CRC of a whole frame takes eight bytes a step.
constexpr std::array<std::array<std::uint32_t, 256>, 8> Crc16Tables() {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  tables[0] = CrcTable<16, 0x8005>();
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t b = 0; b < 256; ++b) {
      const std::uint32_t before = tables[k - 1][b];
      // One more zero byte is run through the CRC, which turns the table for k - 1 following bytes
      // into the one for k.
      tables[k][b] = ((before << 8) ^ tables[0][before >> 8]) & 0xFFFF;
    }
  }
  return tables;
}

constexpr auto kCrc16 = Crc16Tables();

std::uint32_t Crc8(const unsigned char* bytes, std::size_t size) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) crc = kCrc8[crc ^ bytes[i]];
  return crc;
}

std::uint32_t Crc16(const unsigned char* b, std::size_t size) {
  std::uint32_t crc = 0;
  std::size_t i = 0;
  // The running CRC is two bytes wide, so it is folded into the first two bytes of each step only.
  for (; i + 8 <= size; i += 8) {
    crc = kCrc16[7][(crc >> 8) ^ b[i]] ^ kCrc16[6][(crc & 0xFF) ^ b[i + 1]] ^ kCrc16[5][b[i + 2]] ^
          kCrc16[4][b[i + 3]] ^ kCrc16[3][b[i + 4]] ^ kCrc16[2][b[i + 5]] ^ kCrc16[1][b[i + 6]] ^ kCrc16[0][b[i + 7]];
  }
  for (; i < size; ++i) crc = ((crc << 8) ^ kCrc16[0][(crc >> 8) ^ b[i]]) & 0xFFFF;
  return crc;
}

// The frame or sample number, coded like UTF-8 in up to 7 bytes; its length
// in `used`.
std::optional<std::uint64_t> CodedNumber(const unsigned char* bytes, std::size_t size, std::size_t& used) {
  if (size == 0) return std::nullopt;
  const int ones = std::countl_one(bytes[0]);
  // A single leading one marks a continuation byte, and 0xFF starts no number.
  if (ones == 1 || ones == 8) return std::nullopt;
  const std::size_t extra = ones == 0 ? 0 : static_cast<std::size_t>(ones - 1);
  if (1 + extra > size) return std::nullopt;
  // The leading ones give the length and the rest of the byte the highest bits: 0xC2 0x80 has two
  // ones, so one more byte, and gives 2 << 6 | 0 = 128.
  std::uint64_t value = bytes[0] & (0x7Fu >> ones);
  for (std::size_t i = 1; i <= extra; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (bytes[i] & 0x3Fu);
  }
  used = 1 + extra;
  return value;
}

}  // namespace

std::optional<FlacFrameHeader> ParseFlacFrameHeader(const unsigned char* b, std::size_t size,
                                                    const FlacStreamInfo& info) {
  if (size < 6 || b[0] != 0xFF || (b[1] & 0xFE) != 0xF8) return std::nullopt;
  const bool variableBlocks = (b[1] & 1) != 0;
  const unsigned blockCode = b[2] >> 4;
  const unsigned rateCode = b[2] & 0x0F;
  const unsigned channelCode = b[3] >> 4;
  const unsigned sizeCode = (b[3] >> 1) & 7;
  if (blockCode == 0 || rateCode == 15 || channelCode > 10 || sizeCode == 3 || (b[3] & 1) != 0) return std::nullopt;
  std::size_t at = 4;
  std::size_t used = 0;
  const std::optional<std::uint64_t> number = CodedNumber(b + at, size - at, used);
  // A frame number has at most 31 bits, which fit in six bytes; only a sample number may take
  // seven.
  if (!number || (!variableBlocks && used > 6)) return std::nullopt;
  at += used;
  std::uint32_t blockSize = 0;
  if (blockCode == 1) {
    blockSize = 192;
  } else if (blockCode <= 5) {
    blockSize = 576u << (blockCode - 2);
  } else if (blockCode == 6) {
    if (at + 1 > size) return std::nullopt;
    // Stored less one, so that 0xFF means 256 samples.
    blockSize = b[at] + 1u;
    at += 1;
  } else if (blockCode == 7) {
    if (at + 2 > size) return std::nullopt;
    blockSize = (std::uint32_t{b[at]} << 8 | b[at + 1]) + 1u;
    at += 2;
  } else {
    blockSize = 256u << (blockCode - 8);
  }
  // The explicit rate itself is not needed, but its bytes must be passed over to find the CRC-8.
  // The bounds check below covers this step too.
  if (rateCode == 12) {
    at += 1;
  } else if (rateCode == 13 || rateCode == 14) {
    at += 2;
  }
  if (at + 1 > size || Crc8(b, at) != b[at]) return std::nullopt;
  FlacFrameHeader header;
  header.blockSize = blockSize;
  if (variableBlocks) {
    header.firstSample = *number;
  } else {
    // With block size 4096, frame 10 starts at sample 40960. The size comes from `info` and not
    // from this header, because the last frame may be shorter.
    if (info.minBlockSize == 0 || info.minBlockSize != info.maxBlockSize) return std::nullopt;
    header.firstSample = *number * info.minBlockSize;
  }
  return header;
}

std::optional<std::uint64_t> FlacEndSample(const unsigned char* tail, std::size_t size, const FlacStreamInfo& info) {
  if (size < kSmallestFrame) return std::nullopt;
  const std::uint32_t stored = std::uint32_t{tail[size - 2]} << 8 | tail[size - 1];
  // The search must run backwards. The CRC-16 over a whole frame and its own checksum is zero, so
  // a range starting at an earlier frame would match the stored value as well; the match nearest
  // the end is the last frame.
  for (std::size_t at = size - kSmallestFrame + 1; at-- > 0;) {
    if (tail[at] != 0xFF || (tail[at + 1] & 0xFE) != 0xF8) continue;
    // The frame's last two bytes are its CRC-16 and must not be read as header.
    const std::size_t headerRoom = std::min(kLongestHeader, size - 2 - at);
    const std::optional<FlacFrameHeader> header = ParseFlacFrameHeader(tail + at, headerRoom, info);
    if (!header || Crc16(tail + at, size - 2 - at) != stored) continue;
    return header->firstSample + header->blockSize;
  }
  return std::nullopt;
}

}  // namespace zefo::engine
