// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v2 tags as the tests write them: versions 2.2, 2.3 and 2.4, text in each
// encoding, and the layouts a reader must undo (unsynchronisation, extended
// headers, frame flags, padding).

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace zefo::test {

enum class Id3v2Encoding : char { Latin1 = 0, Utf16 = 1, Utf16BigEndian = 2, Utf8 = 3 };

struct Id3v2Frame {
  QByteArray id;  // three letters for 2.2, four for 2.3 and 2.4
  QByteArray data;
  std::uint16_t flags = 0;  // 2.3 and 2.4 only
};

struct Id3v2Layout {
  int version = 3;
  // 2.2 and 2.3: the whole tag after its header; 2.4: every frame.
  bool unsynchronised = false;
  bool extendedHeader = false;
  int padding = 0;
  // 2.4: frame sizes as plain numbers, as older iTunes wrote them.
  bool plainFrameSizes = false;
};

inline QByteArray Unsynchronised(const QByteArray& bytes) {
  QByteArray out;
  for (const char c : bytes) {
    out.append(c);
    if (static_cast<unsigned char>(c) == 0xFF) out.append('\0');
  }
  return out;
}

inline QByteArray BigEndian(std::uint32_t value, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

inline QByteArray SyncSafe(std::uint32_t value) {
  QByteArray out;
  for (int i = 3; i >= 0; --i) out.append(static_cast<char>((value >> (7 * i)) & 0x7F));
  return out;
}

// `text` in `encoding`; UTF-16 with a little-endian byte order mark. Latin-1
// takes the low byte of each character: pass Windows-1251 bytes through
// QString::fromLatin1 to store them as a Russian tagger does.
inline QByteArray EncodedText(Id3v2Encoding encoding, const QString& text) {
  QByteArray out;
  switch (encoding) {
    case Id3v2Encoding::Latin1:
      return text.toLatin1();
    case Id3v2Encoding::Utf8:
      return text.toUtf8();
    case Id3v2Encoding::Utf16:
      out.append("\xFF\xFE", 2);
      for (const QChar c : text) out.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
      return out;
    case Id3v2Encoding::Utf16BigEndian:
      for (const QChar c : text) out.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
      return out;
  }
  return out;
}

inline QByteArray Terminator(Id3v2Encoding encoding) {
  return encoding == Id3v2Encoding::Utf16 || encoding == Id3v2Encoding::Utf16BigEndian ? QByteArray(2, '\0')
                                                                                      : QByteArray(1, '\0');
}

// A text frame holding `values`, each ended by a terminator but the last.
inline Id3v2Frame TextFrame(const QByteArray& id, Id3v2Encoding encoding, const QStringList& values) {
  QByteArray data(1, static_cast<char>(encoding));
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0) data += Terminator(encoding);
    data += EncodedText(encoding, values[i]);
  }
  return {id, data};
}

inline Id3v2Frame CommentFrame(const QByteArray& id, Id3v2Encoding encoding, const QString& description,
                               const QString& text) {
  QByteArray data(1, static_cast<char>(encoding));
  data += "rus" + EncodedText(encoding, description) + Terminator(encoding) + EncodedText(encoding, text);
  return {id, data};
}

inline QByteArray Id3v2Tag(const QList<Id3v2Frame>& frames, const Id3v2Layout& layout = {}) {
  QByteArray body;
  if (layout.extendedHeader && layout.version == 3) body += BigEndian(6, 4) + QByteArray(2, '\0') + BigEndian(layout.padding, 4);
  if (layout.extendedHeader && layout.version == 4) body += SyncSafe(6) + QByteArray("\x01\x00", 2);
  for (const Id3v2Frame& frame : frames) {
    QByteArray data = frame.data;
    std::uint16_t flags = frame.flags;
    if (layout.version == 4 && layout.unsynchronised) {
      data = Unsynchronised(data);
      flags |= 0x0002;
    }
    if (layout.version == 2) {
      body += frame.id + BigEndian(static_cast<std::uint32_t>(data.size()), 3);
    } else {
      const auto size = static_cast<std::uint32_t>(data.size());
      body += frame.id + (layout.version == 4 && !layout.plainFrameSizes ? SyncSafe(size) : BigEndian(size, 4)) +
              BigEndian(flags, 2);
    }
    body += data;
  }
  body += QByteArray(layout.padding, '\0');
  if (layout.unsynchronised && layout.version < 4) body = Unsynchronised(body);
  char flags = 0;
  if (layout.unsynchronised) flags |= static_cast<char>(0x80);
  if (layout.extendedHeader) flags |= 0x40;
  return QByteArray("ID3") + static_cast<char>(layout.version) + '\0' + flags +
         SyncSafe(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace zefo::test
