// SPDX-License-Identifier: GPL-3.0-or-later
// Ogg pages read straight from a file, as libogg's sync takes them, for the
// lengths measured from the pages (Vorbis and Opus) without a decoder.

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zefo::engine {

class ByteSource;

namespace ogg {

inline constexpr std::size_t kPageHeaderBytes = 27;

// One whole page whose checksum holds. The pointers are into the buffer it
// was parsed from.
struct Page {
  std::uint64_t at = 0;  // its offset in the file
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

std::uint32_t Little32(const unsigned char* bytes);

// The page at the start of `bytes` (of which `available` can be read), as
// libogg's sync takes it: the stream structure version is not looked at.
std::optional<Page> ParsePage(const unsigned char* bytes, std::size_t available);

// The pages of the file from its start, one after another.
class PageReader {
 public:
  explicit PageReader(ByteSource& source) : source_(source) {}

  // The next page, while it is whole, of version 0 and right where the one
  // before ended; the page stays valid until the next call.
  std::optional<Page> Next();

 private:
  ByteSource& source_;
  std::uint64_t at_ = 0;
  std::vector<unsigned char> head_;
};

// Packets gathered from the segments of consecutive pages.
struct Packets {
  std::vector<std::vector<unsigned char>> done;
  std::vector<unsigned char> open;
  bool inPacket = false;
};

// Adds the page's segments; false when its continuation flag does not fit.
bool Gather(const Page& page, Packets& packets);

// The page vorbisfile takes for the file's last: it reads the file's last
// 64 KB (then 128 KB, and so on) forward as libogg's sync does (a capture
// pattern whose page does not fit ends the search, one whose checksum fails
// is passed by one byte, a whole page by its size) and keeps the last page.
// The page points into `tail`.
std::optional<Page> LastPage(ByteSource& source, std::vector<unsigned char>& tail);

}  // namespace ogg
}  // namespace zefo::engine
