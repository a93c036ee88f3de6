// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v2 tags: the header, the frames the player shows, and their text.

#include "tags/id3v2.h"

#include "tags/cp1251.h"
#include "tags/id3v1.h"
#include "tags/tag_file.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace zefo {
namespace {

constexpr off_t kHeaderBytes = 10;
// An unsynchronised tag of an older version is undone as a whole; beyond
// this much (a tag with large pictures) its frames are left out.
constexpr off_t kMostUnsynchronisedBytes = 1 << 20;
// Larger text frames are damage, or something else than text.
constexpr off_t kMostFrameBytes = 1 << 20;

enum class Field { Artist, Title, Album, Year, Date, Comment, Genre };

struct FrameName {
  const char* id;
  Field field;
};

// Version 2.2 has three-letter frame names. TDRC (2.4) and TYER (2.3) are
// read in either version: writers mix them up.
constexpr std::array<FrameName, 6> kFrames22 = {{{"TP1", Field::Artist},
                                                 {"TT2", Field::Title},
                                                 {"TAL", Field::Album},
                                                 {"TYE", Field::Year},
                                                 {"COM", Field::Comment},
                                                 {"TCO", Field::Genre}}};
constexpr std::array<FrameName, 7> kFrames = {{{"TPE1", Field::Artist},
                                               {"TIT2", Field::Title},
                                               {"TALB", Field::Album},
                                               {"TYER", Field::Year},
                                               {"TDRC", Field::Date},
                                               {"COMM", Field::Comment},
                                               {"TCON", Field::Genre}}};

std::uint32_t SyncSafe(const unsigned char* b) {
  return (std::uint32_t{b[0]} << 21) | (std::uint32_t{b[1]} << 14) | (std::uint32_t{b[2]} << 7) | b[3];
}

bool IsSyncSafe(const unsigned char* b) { return ((b[0] | b[1] | b[2] | b[3]) & 0x80) == 0; }

// 0xFF 0x00 back to 0xFF.
QByteArray Resynchronised(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    out.append(bytes[i]);
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
  }
  return out;
}

// The tag's bytes after its header, from the file or, once undone as a
// whole, from memory.
class TagBody {
 public:
  TagBody(BufferedTagFile& file, off_t begin, off_t size) : file_(file), begin_(begin), size_(size) {}

  off_t Size() const { return inMemory_ ? memory_.size() : size_; }
  QByteArrayView Read(off_t at, off_t size) {
    if (at < 0 || size <= 0 || at >= Size()) return {};
    size = std::min(size, Size() - at);
    if (inMemory_) return QByteArrayView(memory_).sliced(at, size);
    return file_.Read(begin_ + at, size);
  }
  void Resynchronise() {
    memory_ = Resynchronised(file_.Read(begin_, std::min(size_, kMostUnsynchronisedBytes)));
    inMemory_ = true;
  }

 private:
  BufferedTagFile& file_;
  const off_t begin_;
  const off_t size_;
  QByteArray memory_;
  bool inMemory_ = false;
};

enum class Encoding { Latin1, Utf16, Utf16BigEndian, Utf8 };

qsizetype TerminatorWidth(Encoding encoding) {
  return encoding == Encoding::Utf16 || encoding == Encoding::Utf16BigEndian ? 2 : 1;
}

// Where the first string of `bytes` ends (its terminator's first byte), or
// the end of `bytes`.
qsizetype StringEnd(QByteArrayView bytes, Encoding encoding) {
  if (TerminatorWidth(encoding) == 1) {
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes.size() : zero;
  }
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i;
  return bytes.size();
}

QString DecodeString(QByteArrayView bytes, Encoding encoding, bool& bigEndian) {
  switch (encoding) {
    case Encoding::Latin1:
      // What Russian tags declared as Latin-1 hold.
      return cp1251::Decode(bytes);
    case Encoding::Utf8:
      return QString::fromUtf8(bytes);
    case Encoding::Utf16:
    case Encoding::Utf16BigEndian:
      break;
  }
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
      bigEndian = b0 == 0xFE;
      bytes = bytes.sliced(2);
    }
  }
  const qsizetype units = bytes.size() / 2;
  QString text(units, Qt::Uninitialized);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0; i < units; ++i) {
    const char16_t unit = bigEndian ? static_cast<char16_t>((in[2 * i] << 8) | in[2 * i + 1])
                                    : static_cast<char16_t>((in[2 * i + 1] << 8) | in[2 * i]);
    text[i] = QChar(unit);
  }
  return text;
}

// The strings of `bytes`, each ended by a terminator or by the end; a
// string of UTF-16 without a byte order mark keeps the order of the one
// before it (little-endian for the first, as Windows taggers write it).
QStringList DecodeStrings(QByteArrayView bytes, Encoding encoding) {
  QStringList strings;
  bool bigEndian = encoding == Encoding::Utf16BigEndian;
  while (!bytes.isEmpty()) {
    const qsizetype end = StringEnd(bytes, encoding);
    strings.append(DecodeString(bytes.first(end), encoding, bigEndian));
    bytes = bytes.sliced(std::min(bytes.size(), end + TerminatorWidth(encoding)));
  }
  while (!strings.isEmpty() && strings.back().isEmpty()) strings.removeLast();
  return strings;
}

std::optional<Encoding> EncodingOf(char byte) {
  switch (byte) {
    case 0:
      return Encoding::Latin1;
    case 1:
      return Encoding::Utf16;
    case 2:
      return Encoding::Utf16BigEndian;
    case 3:
      return Encoding::Utf8;
    default:
      return std::nullopt;
  }
}

// A text frame: the encoding byte, then one string or several.
QString TextOfFrame(QByteArrayView data) {
  if (data.isEmpty()) return {};
  const std::optional<Encoding> encoding = EncodingOf(data[0]);
  if (!encoding) return {};
  return tag_text::JoinValues(DecodeStrings(data.sliced(1), *encoding));
}

// A comment frame: the encoding byte, a language, a short description and
// the text. Only comments without a description are the user's: the others
// hold a program's data (iTunes' normalisation values, say).
std::optional<QString> CommentOfFrame(QByteArrayView data) {
  if (data.size() < 4) return std::nullopt;
  const std::optional<Encoding> encoding = EncodingOf(data[0]);
  if (!encoding) return std::nullopt;
  const QByteArrayView rest = data.sliced(4);
  const qsizetype end = StringEnd(rest, *encoding);
  bool bigEndian = encoding == Encoding::Utf16BigEndian;
  if (!DecodeString(rest.first(end), *encoding, bigEndian).isEmpty()) return std::nullopt;
  const QByteArrayView text = rest.sliced(std::min(rest.size(), end + TerminatorWidth(*encoding)));
  return tag_text::JoinValues(DecodeStrings(text, *encoding));
}

// "(17)", "(17)Rock", "17", "Rock", "(RX)": a number of the ID3v1 genre
// list is that genre's name, a text after it refines it and is shown instead.
QString GenreName(const QString& value) {
  QString rest = value;
  std::optional<int> number;
  if (rest.startsWith(u'(') && !rest.startsWith(QStringLiteral("(("))) {
    const qsizetype close = rest.indexOf(u')');
    if (close > 0) {
      const QString inside = rest.mid(1, close - 1);
      rest = rest.mid(close + 1);
      bool ok = false;
      const int n = inside.toInt(&ok);
      if (ok) number = n;
      else if (inside == QStringLiteral("RX") && rest.isEmpty()) return QStringLiteral("Remix");
      else if (inside == QStringLiteral("CR") && rest.isEmpty()) return QStringLiteral("Cover");
    }
  } else if (rest.startsWith(QStringLiteral("(("))) {
    rest = rest.mid(1);
  } else {
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (ok) {
      number = n;
      rest.clear();
    } else if (rest == QStringLiteral("RX")) {
      return QStringLiteral("Remix");
    } else if (rest == QStringLiteral("CR")) {
      return QStringLiteral("Cover");
    }
  }
  if (!rest.isEmpty()) return rest;
  if (number && *number >= 0 && *number < kUnknownGenre) return Genres[static_cast<std::size_t>(*number)];
  return {};
}

QString GenreOfFrame(QByteArrayView data) {
  if (data.isEmpty()) return {};
  const std::optional<Encoding> encoding = EncodingOf(data[0]);
  if (!encoding) return {};
  QStringList names;
  for (const QString& value : DecodeStrings(data.sliced(1), *encoding))
    if (const QString name = GenreName(value); !name.isEmpty()) names.append(name);
  return tag_text::JoinValues(names);
}

bool IsFrameIdChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

struct FrameHeader {
  QByteArrayView id;
  off_t size = 0;
  std::uint16_t flags = 0;
};

class FrameReader {
 public:
  FrameReader(TagBody& body, int version, bool unsynchronised)
      : body_(body), version_(version), unsynchronised_(unsynchronised) {}

  TrackTags Read(off_t at) {
    const off_t headerBytes = version_ == 2 ? 6 : 10;
    while (at + headerBytes <= body_.Size()) {
      const QByteArray header = body_.Read(at, headerBytes).toByteArray();
      if (header.size() < headerBytes) break;
      const std::optional<FrameHeader> frame = ParseHeader(header, at + headerBytes);
      // Padding, or the end of what can be read of a damaged tag.
      if (!frame) break;
      const off_t dataAt = at + headerBytes;
      if (frame->size > body_.Size() - dataAt) break;
      Take(*frame, dataAt);
      at = dataAt + frame->size;
    }
    return Tags();
  }

 private:
  std::optional<FrameHeader> ParseHeader(const QByteArray& header, off_t dataAt) {
    const auto* b = reinterpret_cast<const unsigned char*>(header.constData());
    const int idBytes = version_ == 2 ? 3 : 4;
    if (!std::all_of(header.begin(), header.begin() + idBytes, IsFrameIdChar)) return std::nullopt;
    FrameHeader frame;
    frame.id = QByteArrayView(header).first(idBytes);
    if (version_ == 2) {
      frame.size = (off_t{b[3]} << 16) | (off_t{b[4]} << 8) | b[5];
    } else if (version_ == 3) {
      frame.size = qFromBigEndian<std::uint32_t>(b + 4);
      frame.flags = qFromBigEndian<std::uint16_t>(b + 8);
    } else {
      frame.size = Version4Size(b + 4, dataAt);
      frame.flags = qFromBigEndian<std::uint16_t>(b + 8);
    }
    return frame;
  }

  // Sizes are sync-safe in 2.4, but some writers (older iTunes) stored them
  // as plain numbers: where only the plain reading lands on a next frame, or
  // the end, it is the one meant.
  off_t Version4Size(const unsigned char* b, off_t dataAt) {
    const off_t plain = qFromBigEndian<std::uint32_t>(b);
    if (!IsSyncSafe(b)) return plain;
    const off_t safe = SyncSafe(b);
    if (safe == plain || LandsOnFrame(dataAt + safe) || !LandsOnFrame(dataAt + plain)) return safe;
    return plain;
  }

  bool LandsOnFrame(off_t at) {
    if (at == body_.Size()) return true;
    const QByteArrayView next = body_.Read(at, 4);
    if (next.size() < 4) return false;
    return next[0] == '\0' || std::all_of(next.begin(), next.end(), IsFrameIdChar);
  }

  std::optional<Field> FieldOf(QByteArrayView id) const {
    if (version_ == 2) {
      for (const FrameName& f : kFrames22)
        if (id == QByteArrayView(f.id)) return f.field;
      return std::nullopt;
    }
    for (const FrameName& f : kFrames)
      if (id == QByteArrayView(f.id)) return f.field;
    return std::nullopt;
  }

  void Take(const FrameHeader& frame, off_t dataAt) {
    const std::optional<Field> field = FieldOf(frame.id);
    if (!field || frame.size > kMostFrameBytes) return;
    // The first frame of a kind holds; for comments, the first one taken.
    if (values_[static_cast<int>(*field)]) return;

    off_t skip = 0;
    bool frameUnsynchronised = false;
    if (version_ == 3) {
      constexpr std::uint16_t kCompressed = 0x0080, kEncrypted = 0x0040, kGrouped = 0x0020;
      if ((frame.flags & (kCompressed | kEncrypted)) != 0) return;
      if ((frame.flags & kGrouped) != 0) skip += 1;
    } else if (version_ == 4) {
      constexpr std::uint16_t kGrouped = 0x0040, kCompressed = 0x0008, kEncrypted = 0x0004,
                              kUnsynchronised = 0x0002, kLengthGiven = 0x0001;
      if ((frame.flags & (kCompressed | kEncrypted)) != 0) return;
      if ((frame.flags & kGrouped) != 0) skip += 1;
      if ((frame.flags & kLengthGiven) != 0) skip += 4;
      frameUnsynchronised = unsynchronised_ || (frame.flags & kUnsynchronised) != 0;
    }
    if (skip > frame.size) return;
    QByteArray data = body_.Read(dataAt + skip, frame.size - skip).toByteArray();
    if (frameUnsynchronised) data = Resynchronised(data);

    switch (*field) {
      case Field::Comment:
        if (std::optional<QString> comment = CommentOfFrame(data)) values_[static_cast<int>(*field)] = *comment;
        break;
      case Field::Genre:
        values_[static_cast<int>(*field)] = GenreOfFrame(data);
        break;
      default:
        values_[static_cast<int>(*field)] = TextOfFrame(data);
        break;
    }
  }

  TrackTags Tags() const {
    const auto value = [this](Field f) { return values_[static_cast<int>(f)].value_or(QString()); };
    const auto present = [&](Field f) -> std::optional<QString> {
      const QString text = value(f);
      if (text.isEmpty()) return std::nullopt;
      return text;
    };
    TrackTags tags;
    tags.artist = value(Field::Artist);
    tags.title = value(Field::Title);
    tags.album = present(Field::Album);
    tags.comment = present(Field::Comment);
    tags.genre = present(Field::Genre);
    const QString date = value(Field::Date).isEmpty() ? value(Field::Year) : value(Field::Date);
    tags.year = tag_text::YearOfDate(date);
    return tags;
  }

  TagBody& body_;
  const int version_;
  const bool unsynchronised_;
  std::array<std::optional<QString>, 7> values_;
};

}  // namespace

off_t Id3v2TagSize(QByteArrayView header) {
  if (header.size() < kHeaderBytes || !header.startsWith("ID3")) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(header.data());
  if (b[3] < 2 || b[3] > 4 || b[4] == 0xFF || !IsSyncSafe(b + 6)) return 0;
  constexpr unsigned char kFooter = 0x10;
  const off_t footer = b[3] == 4 && (b[5] & kFooter) != 0 ? kHeaderBytes : 0;
  return kHeaderBytes + SyncSafe(b + 6) + footer;
}

std::optional<TrackTags> ReadId3v2(BufferedTagFile& file, off_t offset) {
  const QByteArray header = file.Read(offset, kHeaderBytes).toByteArray();
  if (Id3v2TagSize(header) == 0) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(header.constData());
  const int version = b[3];
  const unsigned char flags = b[5];
  constexpr unsigned char kUnsynchronised = 0x80, kExtended = 0x40, kCompressed22 = 0x40;
  // Version 2.2 names a compression but never defined one.
  if (version == 2 && (flags & kCompressed22) != 0) return TrackTags{};

  TagBody body(file, offset + kHeaderBytes, std::min<off_t>(SyncSafe(b + 6), file.Size() - offset - kHeaderBytes));
  // Before 2.4 the whole tag is unsynchronised, the extended header too; in
  // 2.4 each frame is.
  const bool unsynchronised = (flags & kUnsynchronised) != 0;
  if (unsynchronised && version < 4) body.Resynchronise();

  off_t at = 0;
  if (version >= 3 && (flags & kExtended) != 0) {
    const QByteArray size = body.Read(0, 4).toByteArray();
    if (size.size() < 4) return TrackTags{};
    const auto* s = reinterpret_cast<const unsigned char*>(size.constData());
    // 2.3 counts the bytes after the size, 2.4 the whole extended header.
    at = version == 3 ? 4 + off_t{qFromBigEndian<std::uint32_t>(s)} : off_t{SyncSafe(s)};
  }
  return FrameReader(body, version, unsynchronised && version == 4).Read(at);
}

}  // namespace zefo
