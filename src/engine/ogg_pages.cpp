// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ogg_pages.h"

#include "engine/byte_source.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace zefo::engine::ogg {
namespace {

// Ogg's CRC-32 (polynomial 0x04c11db7, not reflected), sixteen bytes a step.
class OggCrc {
 public:
  OggCrc() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t crc = i << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
      table_[0][i] = crc;
    }
    // table_[k][i] is what byte i contributes with k bytes after it: the entry for k - 1, carried
    // over one more zero byte.
    for (std::size_t k = 1; k < table_.size(); ++k)
      for (std::uint32_t i = 0; i < 256; ++i)
        table_[k][i] = (table_[k - 1][i] << 8) ^ table_[0][table_[k - 1][i] >> 24];
  }

  // `crc` is the result for the bytes before these, so a checksum can be taken in pieces, as
  // ParsePage does.
  std::uint32_t Of(const unsigned char* bytes, std::size_t size, std::uint32_t crc = 0) const {
    for (; size >= 16; bytes += 16, size -= 16) {
      // The running CRC is four bytes wide and is folded into the first four bytes; the other
      // twelve are looked up as they are.
      const std::uint32_t high = crc ^ ((std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                        (std::uint32_t{bytes[2]} << 8) | bytes[3]);
      crc = table_[15][high >> 24] ^ table_[14][(high >> 16) & 0xFF] ^ table_[13][(high >> 8) & 0xFF] ^
            table_[12][high & 0xFF];
      for (std::size_t i = 4; i < 16; ++i) crc ^= table_[15 - i][bytes[i]];
    }
    for (; size > 0; ++bytes, --size) crc = (crc << 8) ^ table_[0][((crc >> 24) ^ *bytes) & 0xFF];
    return crc;
  }

 private:
  std::array<std::array<std::uint32_t, 256>, 16> table_{};
};

const OggCrc& Crc() {
  static const OggCrc crc;
  return crc;
}

// False only when the seek fails. A read that ends early still returns true with `out` cut to what
// came, so callers have to look at its size.
bool ReadAt(ByteSource& source, std::uint64_t at, std::size_t size, std::vector<unsigned char>& out) {
  out.resize(size);
  if (source.Seek(static_cast<std::int64_t>(at), SEEK_SET) < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t got = source.Read(out.data() + done, size - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  out.resize(done);
  return true;
}

// The size (header and body) of the page whose header starts at `bytes`,
// when its header and lacing values lie within the `available` bytes.
std::optional<std::size_t> PageBytes(const unsigned char* bytes, std::size_t available) {
  if (available < kPageHeaderBytes) return std::nullopt;
  // Byte 26 counts the lacing values, whose sum is the body size. With two of them, 255 and 10,
  // the page has 27 + 2 + 265 = 294 bytes.
  const std::size_t headerBytes = kPageHeaderBytes + bytes[26];
  if (available < headerBytes) return std::nullopt;
  std::size_t size = headerBytes;
  for (std::size_t i = kPageHeaderBytes; i < headerBytes; ++i) size += bytes[i];
  return size;
}

// The page that ends `chunk` (with its offset in the chunk), when LastPage's
// forward search through the chunk is sure to end with it: it is found from
// the end and only its checksum is checked, and no capture pattern before it
// could stop the search or be a page that carries the search past its start.
// This spares checking the checksum of every page before it.
std::optional<Page> PageTheSearchEndsWith(const std::vector<unsigned char>& chunk) {
  const std::size_t length = chunk.size();
  if (length < kPageHeaderBytes) return std::nullopt;
  const unsigned char* const bytes = chunk.data();
  std::optional<Page> ending;
  std::size_t start = 0;
  // `at` is moved to each 'O' found, and the decrement then steps before it, so the next search
  // cannot find the same one.
  for (std::size_t at = length - kPageHeaderBytes + 1; at-- > 0 && !ending;) {
    const void* found = ::memrchr(bytes, 'O', at + 1);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
    // The page has to reach exactly to the end of the chunk; with stray bytes after it, LastPage
    // searches forward instead.
    if (std::memcmp(bytes + at, "OggS", 4) != 0 || PageBytes(bytes + at, length - at) != length - at) continue;
    ending = ParsePage(bytes + at, length - at);
    start = at;
  }
  if (!ending) return std::nullopt;
  ending->at = start;
  for (const void* found = std::memchr(bytes, 'O', start); found != nullptr;) {
    const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
    if (std::memcmp(bytes + at, "OggS", 4) == 0) {
      const std::optional<std::size_t> size = PageBytes(bytes + at, length - at);
      // The forward search stops at a page that runs past the chunk and would never reach the one
      // found here.
      if (!size || length - at < *size) return std::nullopt;
      // A page ending at or before `start` cannot carry the search past it, so its checksum is not
      // computed. One that overlaps `start` matters only if it is valid.
      if (at + *size > start && ParsePage(bytes + at, length - at)) return std::nullopt;
    }
    found = std::memchr(bytes + at + 1, 'O', start - at - 1);
  }
  return ending;
}

}  // namespace

std::uint32_t Little32(const unsigned char* b) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

// The page's `lacing` and `body` point into `bytes`, which must stay in place as long as they are
// used.
std::optional<Page> ParsePage(const unsigned char* bytes, std::size_t available) {
  if (available < kPageHeaderBytes || std::memcmp(bytes, "OggS", 4) != 0) return std::nullopt;
  const std::optional<std::size_t> size = PageBytes(bytes, available);
  if (!size || available < *size) return std::nullopt;
  Page page;
  page.segments = bytes[26];
  page.size = *size;
  unsigned char header[kPageHeaderBytes];
  std::memcpy(header, bytes, kPageHeaderBytes);
  // The checksum is defined with its own field as zero; the header is copied so the caller's bytes
  // stay unchanged.
  std::memset(header + 22, 0, 4);
  std::uint32_t crc = Crc().Of(header, kPageHeaderBytes);
  crc = Crc().Of(bytes + kPageHeaderBytes, page.size - kPageHeaderBytes, crc);
  if (crc != Little32(bytes + 22)) return std::nullopt;
  page.version = bytes[4];
  page.continued = (bytes[5] & 0x01) != 0;
  page.first = (bytes[5] & 0x02) != 0;
  page.last = (bytes[5] & 0x04) != 0;
  std::uint64_t granule = 0;
  // Lowest byte first in the file, so read from the top down. Eight bytes of 0xFF become -1.
  for (int i = 7; i >= 0; --i) granule = (granule << 8) | bytes[6 + i];
  page.granule = static_cast<std::int64_t>(granule);
  page.serial = Little32(bytes + 14);
  page.sequence = Little32(bytes + 18);
  page.lacing = bytes + kPageHeaderBytes;
  page.body = page.lacing + page.segments;
  return page;
}

// The returned page points into `head_`, which the next call overwrites. `at_` moves on only past
// a page whose checksum holds.
std::optional<Page> PageReader::Next() {
  // Room for the header and the most lacing values there can be, enough to know the size of any
  // page.
  if (!ReadAt(source_, at_, kPageHeaderBytes + 255, head_)) return std::nullopt;
  std::optional<Page> page = ParsePage(head_.data(), head_.size());
  if (!page && head_.size() >= kPageHeaderBytes && std::memcmp(head_.data(), "OggS", 4) == 0) {
    // A page larger than the first read: read it whole.
    const std::optional<std::size_t> size = PageBytes(head_.data(), head_.size());
    // A page that already fitted failed its checksum, and reading it again would not help.
    if (size && *size > head_.size() && ReadAt(source_, at_, *size, head_))
      page = ParsePage(head_.data(), head_.size());
  }
  if (!page) return std::nullopt;
  page->at = at_;
  at_ += page->size;
  // The stream layer takes no other version.
  if (page->version != 0) return std::nullopt;
  return page;
}

bool Gather(const Page& page, Packets& packets) {
  // A page must continue a packet exactly when one is open; otherwise `packets` is left untouched.
  if (page.continued != packets.inPacket) return false;
  const unsigned char* data = page.body;
  for (int i = 0; i < page.segments; ++i) {
    const std::size_t length = page.lacing[i];
    packets.open.insert(packets.open.end(), data, data + length);
    data += length;
    // A value of 255 means the packet goes on, perhaps on the next page. 600 bytes are laced as
    // 255, 255, 90, and 510 bytes as 255, 255, 0.
    packets.inPacket = length == 255;
    if (!packets.inPacket) {
      packets.done.push_back(std::move(packets.open));
      packets.open.clear();
    }
  }
  return true;
}

// The tail grows by a chunk towards the start until a page is found, and is read anew through to
// the end each time, so a page across a chunk border is seen whole. The result points into `tail`.
std::optional<Page> LastPage(ByteSource& source, std::vector<unsigned char>& tail) {
  constexpr std::uint64_t kChunk = 64 * 1024;
  const std::uint64_t size = source.Size();
  for (std::uint64_t begin = size; begin > 0;) {
    const bool first = begin == size;
    begin = begin > kChunk ? begin - kChunk : 0;
    const auto length = static_cast<std::size_t>(size - begin);
    if (!ReadAt(source, begin, length, tail) || tail.size() != length) return std::nullopt;
    if (first) {
      if (std::optional<Page> page = PageTheSearchEndsWith(tail)) {
        page->at += begin;
        return page;
      }
    }
    std::optional<Page> last;
    for (std::size_t at = 0; length - at >= kPageHeaderBytes;) {
      if (std::memcmp(tail.data() + at, "OggS", 4) == 0) {
        const std::optional<std::size_t> pageBytes = PageBytes(tail.data() + at, length - at);
        // An incomplete page at the end stops the search, and the last whole page before it
        // counts.
        if (!pageBytes || length - at < *pageBytes) break;
        if (std::optional<Page> page = ParsePage(tail.data() + at, length - at)) {
          page->at = begin + at;
          last = page;
          // Stepping over the whole page keeps an "OggS" inside its body from being taken for a
          // page.
          at += page->size;
          continue;
        }
      }
      const void* next = std::memchr(tail.data() + at + 1, 'O', length - at - 1);
      at = next == nullptr ? length : static_cast<std::size_t>(static_cast<const unsigned char*>(next) - tail.data());
    }
    if (last) return last;
  }
  return std::nullopt;
}

}  // namespace zefo::engine::ogg
