// SPDX-License-Identifier: GPL-3.0-or-later
// The length of a plain Ogg Vorbis file from its pages: the granule position
// of the last page less the stream's first sample, which the block sizes of
// the first audio page's packets give (vorbisfile's rule). A packet's block
// size comes from libvorbis itself, once per setup header: files made with
// the same encoder settings share it, so the codebooks are unpacked once for
// all of them.

#include "engine/vorbis_length.h"

#include "engine/byte_source.h"
#include "engine/ogg_pages.h"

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

using ogg::Little32;
using ogg::Packets;
using ogg::Page;

constexpr std::size_t kKeptSetups = 16;
// Pages looked through for the first one that ends an audio packet.
constexpr int kMostLeadingPages = 64;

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

}  // namespace

std::optional<VorbisLength> VorbisLengthFromPages(ByteSource& source) {
  ogg::PageReader pages(source);
  // The identification header alone on the first page.
  std::optional<Page> page = pages.Next();
  if (!page || !page->first || page->continued || page->last || page->segments == 0) return std::nullopt;
  const std::uint32_t serial = page->serial;
  std::uint32_t sequence = page->sequence;
  Packets headers;
  if (!ogg::Gather(*page, headers) || headers.done.size() != 1 || headers.inPacket) return std::nullopt;
  const std::vector<unsigned char> id = headers.done.front();
  if (id.size() < 30 || id[0] != 0x01 || std::memcmp(id.data() + 1, "vorbis", 6) != 0) return std::nullopt;
  const std::uint32_t rate = Little32(id.data() + 12);

  // The comment and setup headers, the setup ending its page.
  while (headers.done.size() < 3 || headers.inPacket) {
    page = pages.Next();
    if (!page || page->serial != serial || page->first || page->last || page->sequence != ++sequence ||
        !ogg::Gather(*page, headers) || headers.done.size() > 3)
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
  // A position past the signed range is left to the decoder, which reckons
  // it in wrapped arithmetic.
  if (!firstGranule || *firstGranule < 0) return std::nullopt;
  const std::int64_t firstSample = std::max<std::int64_t>(0, *firstGranule - accumulated);

  std::vector<unsigned char> tail;
  const std::optional<Page> last = ogg::LastPage(source, tail);
  if (!last || last->serial != serial || last->granule == -1) return std::nullopt;
  const std::int64_t frames = std::max<std::int64_t>(0, std::max<std::int64_t>(0, last->granule) - firstSample);
  if (static_cast<std::uint64_t>(frames) > source.Size() * kVorbisMostFramesPerByte) return std::nullopt;
  return VorbisLength{static_cast<std::uint64_t>(frames), rate};
}

}  // namespace zefo::engine
