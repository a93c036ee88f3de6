// SPDX-License-Identifier: GPL-3.0-or-later
// The length of a plain Ogg Opus file from its pages: the granule position
// of the last page less the stream's first sample and the pre-skip. The first
// sample is the granule position of the first page that ends an audio packet
// less what its packets last, by their TOC bytes (opusfile's rule, with its
// exception for a stream that ends on that page). The headers are checked by
// opusfile's own parsers, so that what is measured here is what it opens.

#include "engine/opus_length.h"

#include "engine/byte_source.h"
#include "engine/ogg_pages.h"

#include <opus.h>
#include <opusfile.h>

#include <vector>

namespace zefo::engine {
namespace {

// The longest a packet may last; opusfile ignores longer ones.
constexpr int kMostPacketFrames = 5760;
// Pages looked through for the first one that ends an audio packet.
constexpr int kMostLeadingPages = 64;

// What an audio packet lasts, or nothing for one opusfile ignores.
int PacketFrames(const std::vector<unsigned char>& packet) {
  if (packet.empty()) return 0;
  const int frames = opus_packet_get_nb_frames(packet.data(), static_cast<opus_int32>(packet.size()));
  if (frames < 0) return 0;
  const int samples = frames * opus_packet_get_samples_per_frame(packet.data(), static_cast<opus_int32>(kOpusRate));
  return samples > kMostPacketFrames ? 0 : samples;
}

// Channel mappings that a multistream decoder is sure to be made for; the
// others are left to the decoder.
bool DecoderTakes(const OpusHead& head) {
  if (head.mapping_family == 0) return true;
  return head.mapping_family == 1 && head.stream_count + head.coupled_count <= 255;
}

}  // namespace

std::optional<std::uint64_t> OpusLengthFromPages(ByteSource& source) {
  ogg::PageReader pages(source);
  // The identification header alone on the first page.
  std::optional<ogg::Page> page = pages.Next();
  if (!page || !page->first || page->continued || page->last) return std::nullopt;
  const std::uint32_t serial = page->serial;
  std::uint32_t sequence = page->sequence;
  ogg::Packets headers;
  if (!ogg::Gather(*page, headers) || headers.done.size() != 1 || headers.inPacket) return std::nullopt;
  OpusHead head{};
  const std::vector<unsigned char>& id = headers.done.front();
  if (id.empty() || opus_head_parse(&head, id.data(), id.size()) != 0 || !DecoderTakes(head)) return std::nullopt;

  // The comment header, ending its page.
  while (headers.done.size() < 2) {
    page = pages.Next();
    if (!page || page->serial != serial || page->first || page->last || page->sequence != ++sequence ||
        !ogg::Gather(*page, headers))
      return std::nullopt;
  }
  if (headers.done.size() != 2 || headers.inPacket) return std::nullopt;
  const std::vector<unsigned char>& comments = headers.done.back();
  if (comments.empty() || opus_tags_parse(nullptr, comments.data(), comments.size()) != 0) return std::nullopt;

  // The first sample: the granule position of the first page that ends an
  // audio packet, less what the packets it ends last.
  ogg::Packets audio;
  std::optional<std::int64_t> firstSample;
  for (int n = 0; n < kMostLeadingPages && !firstSample; ++n) {
    page = pages.Next();
    if (!page || page->serial != serial || page->first || page->sequence != ++sequence) return std::nullopt;
    audio.done.clear();
    if (!ogg::Gather(*page, audio)) return std::nullopt;
    std::int64_t frames = 0;
    int counted = 0;
    bool lastCounted = false;
    for (const std::vector<unsigned char>& packet : audio.done) {
      const int packetFrames = PacketFrames(packet);
      lastCounted = packetFrames > 0;
      if (lastCounted) {
        frames += packetFrames;
        ++counted;
      }
    }
    if (counted == 0) continue;
    // Only the packet that ends the page carries its granule position (and
    // its end-of-stream mark); opusfile refuses a first page without one.
    if (!lastCounted || audio.inPacket || page->granule < 0) return std::nullopt;
    if (page->granule >= frames) {
      firstSample = page->granule - frames;
    } else if (page->last && page->granule >= head.pre_skip) {
      // Less audio than the position says, on the last page: the stream's
      // end is trimmed, and it starts at 0.
      firstSample = 0;
    } else {
      return std::nullopt;
    }
  }
  if (!firstSample) return std::nullopt;

  std::vector<unsigned char> tail;
  const std::optional<ogg::Page> last = ogg::LastPage(source, tail);
  if (!last || last->at + last->size != source.Size() || last->serial != serial || last->granule < *firstSample)
    return std::nullopt;
  const std::int64_t span = last->granule - *firstSample;
  if (span < head.pre_skip) return std::nullopt;
  const auto frames = static_cast<std::uint64_t>(span - head.pre_skip);
  if (frames > source.Size() * kOpusMostFramesPerByte) return std::nullopt;
  return frames;
}

}  // namespace zefo::engine
