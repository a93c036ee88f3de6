// SPDX-License-Identifier: GPL-3.0-or-later
// Vorbis comments: found in an Ogg stream's second packet or in a FLAC
// metadata block, and read field by field, so that a large field (a
// picture) is passed over without being read.

#include "tags/vorbis_comment.h"

#include "tags/tag_file.h"

#include <QStringList>
#include <QtEndian>

#include <array>
#include <cstring>

namespace zefo {
namespace {

// Longer fields are pictures or damage, never text to show.
constexpr off_t kMostFieldBytes = 64 * 1024;
// Ogg pages passed over (other streams, a long comment packet) before
// giving up, and FLAC metadata blocks.
constexpr int kMostPages = 4096;
constexpr int kMostFlacBlocks = 1024;

// Bytes read in order from some part of the file.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // False when fewer than `size` bytes are left.
  virtual bool Read(char* out, off_t size) = 0;
  virtual bool Skip(off_t size) = 0;

  std::optional<std::uint32_t> ReadLittle32() {
    unsigned char b[4];
    if (!Read(reinterpret_cast<char*>(b), 4)) return std::nullopt;
    return qFromLittleEndian<std::uint32_t>(b);
  }
};

// A stretch of the file.
class RangeStream final : public ByteStream {
 public:
  RangeStream(BufferedTagFile& file, off_t begin, off_t size) : file_(file), at_(begin), end_(begin + size) {}

  bool Read(char* out, off_t size) override {
    if (size > end_ - at_) return false;
    if (size == 0) return true;
    const QByteArrayView bytes = file_.Read(at_, size);
    if (bytes.size() < size) return false;
    std::memcpy(out, bytes.data(), static_cast<std::size_t>(size));
    at_ += size;
    return true;
  }
  bool Skip(off_t size) override {
    if (size > end_ - at_) return false;
    at_ += size;
    return true;
  }

 private:
  BufferedTagFile& file_;
  off_t at_;
  const off_t end_;
};

struct OggPage {
  off_t dataAt = 0;
  std::uint32_t serial = 0;
  bool first = false;  // beginning of a stream
  int segments = 0;
  std::array<unsigned char, 255> lacing{};

  off_t DataSize() const {
    off_t size = 0;
    for (int i = 0; i < segments; ++i) size += lacing[static_cast<std::size_t>(i)];
    return size;
  }
};

std::optional<OggPage> ReadOggPage(BufferedTagFile& file, off_t at) {
  constexpr off_t kHeaderBytes = 27;
  const QByteArrayView header = file.Read(at, kHeaderBytes);
  if (header.size() < kHeaderBytes || !header.startsWith("OggS") || header[4] != '\0') return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(header.data());
  OggPage page;
  page.first = (b[5] & 0x02) != 0;
  page.serial = qFromLittleEndian<std::uint32_t>(b + 14);
  page.segments = b[26];
  const QByteArrayView lacing = file.Read(at + kHeaderBytes, page.segments);
  if (lacing.size() < page.segments) return std::nullopt;
  std::memcpy(page.lacing.data(), lacing.data(), static_cast<std::size_t>(page.segments));
  page.dataAt = at + kHeaderBytes + page.segments;
  return page;
}

// The bytes of one packet of one logical stream, across as many pages as
// it spans; pages of other streams are passed over.
class OggPacketStream final : public ByteStream {
 public:
  // The stream of the first page; Start() moves to the packet's start.
  explicit OggPacketStream(BufferedTagFile& file) : file_(file) {}

  // At the first page: the first packet, and false unless the file begins
  // a stream there.
  bool Start() {
    const std::optional<OggPage> page = ReadOggPage(file_, 0);
    if (!page || !page->first) return false;
    serial_ = page->serial;
    Enter(*page);
    return true;
  }

  // Passes over the rest of the current packet to the start of the next;
  // false when the data ends first.
  bool NextPacket() {
    for (;;) {
      at_ += left_;
      left_ = 0;
      if (packetEnded_) break;
      if (!NextSegment()) return false;
    }
    return NextSegment();
  }

  bool Read(char* out, off_t size) override {
    while (size > 0) {
      if (left_ == 0) {
        // An empty last segment ends the packet on the next round.
        if (!NextSegmentOfPacket()) return false;
        continue;
      }
      const off_t run = std::min(size, left_);
      const QByteArrayView bytes = file_.Read(at_, run);
      if (bytes.size() < run) return false;
      std::memcpy(out, bytes.data(), static_cast<std::size_t>(run));
      out += run;
      size -= run;
      at_ += run;
      left_ -= run;
    }
    return true;
  }

  bool Skip(off_t size) override {
    while (size > 0) {
      if (left_ == 0) {
        if (!NextSegmentOfPacket()) return false;
        continue;
      }
      const off_t run = std::min(size, left_);
      size -= run;
      at_ += run;
      left_ -= run;
    }
    return true;
  }

 private:
  void Enter(const OggPage& page) {
    page_ = page;
    segment_ = -1;
    at_ = page.dataAt;
    left_ = 0;
    pageEnd_ = page.dataAt + page.DataSize();
    NextSegment();
  }

  // The next segment of the current packet; false once the packet ended.
  bool NextSegmentOfPacket() {
    if (packetEnded_) return false;
    return NextSegment();
  }

  // Moves to the next segment, across pages; a lacing value below 255 ends
  // the packet with that segment.
  bool NextSegment() {
    while (segment_ + 1 >= page_.segments) {
      if (++pages_ > kMostPages) return false;
      std::optional<OggPage> next;
      for (off_t at = pageEnd_; (next = ReadOggPage(file_, at)) && next->serial != serial_;
           at = next->dataAt + next->DataSize()) {
        if (++pages_ > kMostPages) return false;
      }
      if (!next) return false;
      page_ = *next;
      segment_ = -1;
      at_ = page_.dataAt;
      pageEnd_ = page_.dataAt + page_.DataSize();
    }
    ++segment_;
    left_ = page_.lacing[static_cast<std::size_t>(segment_)];
    packetEnded_ = left_ < 255;
    return true;
  }

  BufferedTagFile& file_;
  std::uint32_t serial_ = 0;
  OggPage page_;
  int segment_ = -1;
  off_t at_ = 0;       // the next byte of the current segment
  off_t left_ = 0;     // bytes left in it
  off_t pageEnd_ = 0;
  bool packetEnded_ = false;  // the current segment is the packet's last
  int pages_ = 0;
};

enum class Field { Artist, Title, Album, Date, Year, Comment, Description, Genre, Count };

std::optional<Field> FieldOf(QByteArrayView key) {
  static const std::pair<QByteArrayView, Field> kKeys[] = {
      {"ARTIST", Field::Artist},   {"TITLE", Field::Title},     {"ALBUM", Field::Album},
      {"DATE", Field::Date},       {"YEAR", Field::Year},       {"COMMENT", Field::Comment},
      {"DESCRIPTION", Field::Description}, {"GENRE", Field::Genre}};
  for (const auto& [name, field] : kKeys)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return field;
  return std::nullopt;
}

// The vendor string, the number of fields and each field as its length and
// "NAME=value" in UTF-8. A stream that ends early keeps the fields before.
TrackTags ReadComments(ByteStream& stream) {
  std::array<QStringList, static_cast<std::size_t>(Field::Count)> values;
  const std::optional<std::uint32_t> vendor = stream.ReadLittle32();
  std::optional<std::uint32_t> count;
  if (vendor && stream.Skip(*vendor)) count = stream.ReadLittle32();
  QByteArray field;
  for (std::uint32_t i = 0; count && i < *count; ++i) {
    const std::optional<std::uint32_t> size = stream.ReadLittle32();
    if (!size) break;
    if (*size > kMostFieldBytes) {
      if (!stream.Skip(*size)) break;
      continue;
    }
    field.resize(static_cast<qsizetype>(*size));
    if (!stream.Read(field.data(), *size)) break;
    const qsizetype equals = field.indexOf('=');
    if (equals < 0) continue;
    if (const std::optional<Field> f = FieldOf(QByteArrayView(field).first(equals)))
      values[static_cast<std::size_t>(*f)].append(QString::fromUtf8(QByteArrayView(field).sliced(equals + 1)));
  }

  const auto of = [&](Field f) -> const QStringList& { return values[static_cast<std::size_t>(f)]; };
  const auto present = [&](Field f) -> std::optional<QString> {
    if (of(f).isEmpty()) return std::nullopt;
    return tag_text::JoinValues(of(f));
  };
  TrackTags tags;
  tags.artist = tag_text::JoinValues(of(Field::Artist));
  tags.title = tag_text::JoinValues(of(Field::Title));
  tags.album = present(Field::Album);
  tags.comment = of(Field::Comment).isEmpty() ? present(Field::Description) : present(Field::Comment);
  tags.genre = present(Field::Genre);
  const QStringList& dates = of(Field::Date).isEmpty() ? of(Field::Year) : of(Field::Date);
  tags.year = dates.isEmpty() ? 0 : tag_text::YearOfDate(dates.front());
  return tags;
}

}  // namespace

std::optional<TrackTags> ReadOggComments(BufferedTagFile& file) {
  OggPacketStream packets(file);
  if (!packets.Start()) return std::nullopt;
  // The first packet names the codec, the second holds the comments.
  char id[8];
  if (!packets.Read(id, 8)) return std::nullopt;
  const bool vorbis = std::memcmp(id, "\x01vorbis", 7) == 0;
  const bool opus = std::memcmp(id, "OpusHead", 8) == 0;
  if (!vorbis && !opus) return std::nullopt;
  if (!packets.NextPacket()) return std::nullopt;
  const qsizetype markerBytes = vorbis ? 7 : 8;
  char marker[8];
  if (!packets.Read(marker, markerBytes)) return std::nullopt;
  if (std::memcmp(marker, vorbis ? "\x03vorbis" : "OpusTags", static_cast<std::size_t>(markerBytes)) != 0)
    return std::nullopt;
  return ReadComments(packets);
}

std::optional<TrackTags> ReadFlacComments(BufferedTagFile& file, off_t offset) {
  if (file.Read(offset, 4) != QByteArrayView("fLaC")) return std::nullopt;
  off_t at = offset + 4;
  for (int block = 0; block < kMostFlacBlocks; ++block) {
    const QByteArrayView header = file.Read(at, 4);
    if (header.size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(header.data());
    const bool last = (b[0] & 0x80) != 0;
    const int type = b[0] & 0x7F;
    const off_t size = (off_t{b[1]} << 16) | (off_t{b[2]} << 8) | b[3];
    constexpr int kCommentBlock = 4;
    if (type == kCommentBlock) {
      RangeStream stream(file, at + 4, size);
      return ReadComments(stream);
    }
    if (last) return std::nullopt;
    at += 4 + size;
  }
  return std::nullopt;
}

}  // namespace zefo
