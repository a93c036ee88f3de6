// SPDX-License-Identifier: GPL-3.0-or-later
// The length of a plain Ogg Vorbis file from its pages: the granule position
// of the last page less the stream's first sample, which the block sizes of
// the first audio page's packets give (vorbisfile's rule). A packet's block
// size comes from libvorbis itself, once per setup header: files made with
// the same encoder settings share it, so the codebooks are unpacked once for
// all of them.

#include "engine/vorbis_length.h"

#include "engine/byte_source.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace zefo::engine {
namespace {

constexpr std::size_t kPageHeaderBytes = 27;
// The decoder trusts no length that promises more than this per byte.
constexpr std::uint64_t kMostFramesPerByte = 4096;
constexpr std::size_t kKeptSetups = 16;
// Pages looked through for the first one that ends an audio packet.
constexpr int kMostLeadingPages = 64;

// Ogg's CRC-32 (polynomial 0x04c11db7, not reflected), sixteen bytes a step.
class OggCrc {
 public:
  OggCrc() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t crc = i << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
      table_[0][i] = crc;
    }
    for (std::size_t k = 1; k < table_.size(); ++k)
      for (std::uint32_t i = 0; i < 256; ++i)
        table_[k][i] = (table_[k - 1][i] << 8) ^ table_[0][table_[k - 1][i] >> 24];
  }

  std::uint32_t Of(const unsigned char* bytes, std::size_t size, std::uint32_t crc = 0) const {
    for (; size >= 16; bytes += 16, size -= 16) {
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

std::uint32_t Little32(const unsigned char* b) {
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

// One whole page whose checksum holds, as libogg takes it.
struct Page {
  std::uint8_t version = 0;
  bool continued = false;
  bool first = false;
  bool last = false;
  std::int64_t granule = 0;
  std::uint32_t serial = 0;
  std::uint32_t sequence = 0;
  const unsigned char* lacing = nullptr;
  int segments = 0;
  const unsigned char* body = nullptr;
  std::size_t size = 0;  // header and body
};

// The page at the start of `bytes` (of which `available` can be read), as
// libogg's sync takes it: the stream structure version is not looked at.
std::optional<Page> ParsePage(const unsigned char* bytes, std::size_t available) {
  if (available < kPageHeaderBytes || std::memcmp(bytes, "OggS", 4) != 0) return std::nullopt;
  Page page;
  page.segments = bytes[26];
  const std::size_t headerBytes = kPageHeaderBytes + static_cast<std::size_t>(page.segments);
  if (available < headerBytes) return std::nullopt;
  std::size_t bodyBytes = 0;
  for (int i = 0; i < page.segments; ++i) bodyBytes += bytes[kPageHeaderBytes + static_cast<std::size_t>(i)];
  page.size = headerBytes + bodyBytes;
  if (available < page.size) return std::nullopt;
  unsigned char header[kPageHeaderBytes];
  std::memcpy(header, bytes, kPageHeaderBytes);
  std::memset(header + 22, 0, 4);
  std::uint32_t crc = Crc().Of(header, kPageHeaderBytes);
  crc = Crc().Of(bytes + kPageHeaderBytes, page.size - kPageHeaderBytes, crc);
  if (crc != Little32(bytes + 22)) return std::nullopt;
  page.version = bytes[4];
  page.continued = (bytes[5] & 0x01) != 0;
  page.first = (bytes[5] & 0x02) != 0;
  page.last = (bytes[5] & 0x04) != 0;
  std::uint64_t granule = 0;
  for (int i = 7; i >= 0; --i) granule = (granule << 8) | bytes[6 + i];
  page.granule = static_cast<std::int64_t>(granule);
  page.serial = Little32(bytes + 14);
  page.sequence = Little32(bytes + 18);
  page.lacing = bytes + kPageHeaderBytes;
  page.body = bytes + headerBytes;
  return page;
}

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

// The pages of one stream from the start of the file, in order.
class PageReader {
 public:
  explicit PageReader(ByteSource& source) : source_(source) {}

  std::optional<Page> Next() {
    if (!ReadAt(source_, at_, kPageHeaderBytes + 255, head_)) return std::nullopt;
    std::optional<Page> page = ParsePage(head_.data(), head_.size());
    if (!page && head_.size() >= kPageHeaderBytes && std::memcmp(head_.data(), "OggS", 4) == 0) {
      // A page larger than the first read: read it whole.
      const std::size_t headerBytes = kPageHeaderBytes + head_[26];
      std::size_t size = headerBytes;
      for (std::size_t i = kPageHeaderBytes; i < headerBytes && i < head_.size(); ++i) size += head_[i];
      if (size > head_.size() && ReadAt(source_, at_, size, head_)) page = ParsePage(head_.data(), head_.size());
    }
    if (!page) return std::nullopt;
    at_ += page->size;
    // The stream layer takes no other version.
    if (page->version != 0) return std::nullopt;
    return page;
  }

 private:
  ByteSource& source_;
  std::uint64_t at_ = 0;
  std::vector<unsigned char> head_;
};

// A header packet gathered from its pages.
struct Packets {
  std::vector<std::vector<unsigned char>> done;
  std::vector<unsigned char> open;
  bool inPacket = false;
};

// Adds the page's segments; false when its continuation flag does not fit.
bool Gather(const Page& page, Packets& packets) {
  if (page.continued != packets.inPacket) return false;
  const unsigned char* data = page.body;
  for (int i = 0; i < page.segments; ++i) {
    const std::size_t length = page.lacing[i];
    packets.open.insert(packets.open.end(), data, data + length);
    data += length;
    packets.inPacket = length == 255;
    if (!packets.inPacket) {
      packets.done.push_back(std::move(packets.open));
      packets.open.clear();
    }
  }
  return true;
}

// The comment header as libvorbis checks it (its text is not needed here).
bool CommentHeaderValid(const std::vector<unsigned char>& packet) {
  const std::size_t size = packet.size();
  if (size < 7 || packet[0] != 0x03 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) return false;
  std::size_t at = 7;
  const auto read32 = [&](std::int64_t& value) {
    if (at + 4 > size) return false;
    value = static_cast<std::int32_t>(Little32(packet.data() + at));
    at += 4;
    return value >= 0;
  };
  std::int64_t vendor = 0;
  if (!read32(vendor) || vendor > static_cast<std::int64_t>(size) - 8) return false;
  at += static_cast<std::size_t>(vendor);
  std::int64_t count = 0;
  if (at > size || !read32(count) || count > static_cast<std::int64_t>((size - at) >> 2)) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    std::int64_t length = 0;
    if (!read32(length) || length > static_cast<std::int64_t>(size - at)) return false;
    at += static_cast<std::size_t>(length);
  }
  return at < size && (packet[at] & 1) != 0;
}

// What libvorbis's vorbis_packet_blocksize gives an audio packet, by its
// first byte (the packet type bit and the mode number lie within it).
struct BlockSizes {
  bool valid = false;  // libvorbis takes the headers
  std::array<long, 256> byFirstByte{};
};

BlockSizes UnpackWithLibvorbis(const std::vector<unsigned char>& id, const std::vector<unsigned char>& setup) {
  BlockSizes sizes;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  // The comment header only has to come before the setup: an empty one.
  unsigned char emptyComment[] = {0x03, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const auto packet = [](const unsigned char* bytes, std::size_t size, bool first) {
    ogg_packet p{};
    p.packet = const_cast<unsigned char*>(bytes);
    p.bytes = static_cast<long>(size);
    p.b_o_s = first ? 1 : 0;
    return p;
  };
  ogg_packet idPacket = packet(id.data(), id.size(), true);
  ogg_packet commentPacket = packet(emptyComment, sizeof emptyComment, false);
  ogg_packet setupPacket = packet(setup.data(), setup.size(), false);
  sizes.valid = vorbis_synthesis_idheader(&idPacket) != 0 && vorbis_synthesis_headerin(&info, &comment, &idPacket) == 0 &&
                vorbis_synthesis_headerin(&info, &comment, &commentPacket) == 0 &&
                vorbis_synthesis_headerin(&info, &comment, &setupPacket) == 0;
  if (sizes.valid) {
    for (std::size_t b = 0; b < 256; ++b) {
      unsigned char first = static_cast<unsigned char>(b);
      ogg_packet audio = packet(&first, 1, false);
      sizes.byFirstByte[b] = vorbis_packet_blocksize(&info, &audio);
    }
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return sizes;
}

// The block sizes of the setups seen last, by their id and setup headers.
class SetupCache {
 public:
  std::shared_ptr<const BlockSizes> Find(const std::vector<unsigned char>& id, const std::vector<unsigned char>& setup) {
    {
      std::lock_guard lock(mutex_);
      for (const Entry& entry : entries_)
        if (entry.id == id && entry.setup == setup) return entry.sizes;
    }
    auto sizes = std::make_shared<const BlockSizes>(UnpackWithLibvorbis(id, setup));
    std::lock_guard lock(mutex_);
    if (entries_.size() < kKeptSetups) {
      entries_.push_back({id, setup, sizes});
    } else {
      entries_[next_] = {id, setup, sizes};
      next_ = (next_ + 1) % kKeptSetups;
    }
    return sizes;
  }

 private:
  struct Entry {
    std::vector<unsigned char> id;
    std::vector<unsigned char> setup;
    std::shared_ptr<const BlockSizes> sizes;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

SetupCache& Setups() {
  static auto* cache = new SetupCache;
  return *cache;
}

// The page vorbisfile takes for the file's last: it reads the file's last
// 64 KB (then 128 KB, and so on) forward as libogg's sync does (a capture
// pattern whose page does not fit ends the search, one whose checksum fails
// is passed by one byte, a whole page by its size) and keeps the last page.
std::optional<Page> LastPage(ByteSource& source, std::vector<unsigned char>& tail) {
  constexpr std::uint64_t kChunk = 64 * 1024;
  const std::uint64_t size = source.Size();
  for (std::uint64_t begin = size; begin > 0;) {
    begin = begin > kChunk ? begin - kChunk : 0;
    const auto length = static_cast<std::size_t>(size - begin);
    if (!ReadAt(source, begin, length, tail) || tail.size() != length) return std::nullopt;
    std::optional<Page> last;
    for (std::size_t at = 0; length - at >= kPageHeaderBytes;) {
      if (std::memcmp(tail.data() + at, "OggS", 4) == 0) {
        const std::size_t headerBytes = kPageHeaderBytes + tail[at + 26];
        if (length - at < headerBytes) break;
        std::size_t pageBytes = headerBytes;
        for (std::size_t i = kPageHeaderBytes; i < headerBytes; ++i) pageBytes += tail[at + i];
        if (length - at < pageBytes) break;
        if (const std::optional<Page> page = ParsePage(tail.data() + at, length - at)) {
          last = page;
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

}  // namespace

std::optional<VorbisLength> VorbisLengthFromPages(ByteSource& source) {
  PageReader pages(source);
  // The identification header alone on the first page.
  std::optional<Page> page = pages.Next();
  if (!page || !page->first || page->continued || page->last || page->segments == 0) return std::nullopt;
  const std::uint32_t serial = page->serial;
  std::uint32_t sequence = page->sequence;
  Packets headers;
  if (!Gather(*page, headers) || headers.done.size() != 1 || headers.inPacket) return std::nullopt;
  const std::vector<unsigned char> id = headers.done.front();
  if (id.size() < 30 || id[0] != 0x01 || std::memcmp(id.data() + 1, "vorbis", 6) != 0) return std::nullopt;
  const std::uint32_t rate = Little32(id.data() + 12);

  // The comment and setup headers, the setup ending its page.
  while (headers.done.size() < 3 || headers.inPacket) {
    page = pages.Next();
    if (!page || page->serial != serial || page->first || page->last || page->sequence != ++sequence ||
        !Gather(*page, headers) || headers.done.size() > 3)
      return std::nullopt;
  }
  if (!CommentHeaderValid(headers.done[1])) return std::nullopt;
  const std::shared_ptr<const BlockSizes> sizes = Setups().Find(id, headers.done[2]);
  if (!sizes->valid || rate == 0) return std::nullopt;

  // The first sample: the granule position of the first page that ends a
  // packet, less what its packets decode to.
  std::int64_t accumulated = 0;
  long lastBlock = -1;
  bool inPacket = false;
  long packetBlock = -1;
  std::optional<std::int64_t> firstGranule;
  for (int n = 0; n < kMostLeadingPages && !firstGranule; ++n) {
    page = pages.Next();
    if (!page || page->serial != serial || page->first || page->sequence != ++sequence ||
        page->continued != inPacket)
      return std::nullopt;
    const unsigned char* data = page->body;
    for (int i = 0; i < page->segments; ++i) {
      const std::size_t length = page->lacing[i];
      if (!inPacket) packetBlock = length > 0 ? sizes->byFirstByte[data[0]] : -1;
      data += length;
      inPacket = length == 255;
      if (inPacket) continue;
      // Packets that are no audio, or of a mode the setup lacks, are where
      // libvorbis versions part ways: the decoder decides those files.
      if (packetBlock < 0) return std::nullopt;
      if (lastBlock != -1) accumulated += (lastBlock + packetBlock) >> 2;
      lastBlock = packetBlock;
    }
    if (page->granule != -1) firstGranule = page->granule;
  }
  if (!firstGranule) return std::nullopt;
  const std::int64_t firstSample = std::max<std::int64_t>(0, *firstGranule - accumulated);

  std::vector<unsigned char> tail;
  const std::optional<Page> last = LastPage(source, tail);
  if (!last || last->serial != serial || last->granule == -1) return std::nullopt;
  const std::int64_t frames = std::max<std::int64_t>(0, std::max<std::int64_t>(0, last->granule) - firstSample);
  if (static_cast<std::uint64_t>(frames) > source.Size() * kMostFramesPerByte) return std::nullopt;
  return VorbisLength{static_cast<std::uint64_t>(frames), rate};
}

}  // namespace zefo::engine
