// SPDX-License-Identifier: GPL-3.0-or-later
// The M3U and PLS readers: lines, entries, relative paths and URLs.

#include "playlist/other_playlists.h"

#include "playlist/file_url.h"

#include <QUrl>

#include <algorithm>
#include <map>
#include <optional>

namespace zefo {

namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

// Calls `line` with each line of `text` and its number, counted from 1.
template <typename Line>
void ForEachLine(QByteArrayView text, Line line) {
  if (text.startsWith(kByteOrderMark)) text = text.sliced(kByteOrderMark.size());
  qsizetype number = 0;
  while (!text.isEmpty()) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    line(text.first(end).trimmed(), ++number);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    text = text.sliced(std::min(end + 1, text.size()));
  }
}

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// "scheme://" at the start, the scheme two characters or more, so that a
// drive letter is no scheme.
bool StartsWithUrlScheme(QByteArrayView entry) {
  qsizetype at = 0;
  while (at < entry.size() && IsSchemeChar(entry[at], at == 0)) ++at;
  return at >= 2 && entry.sliced(at).startsWith("://");
}

bool StartsWithFileScheme(QByteArrayView entry) {
  return entry.size() >= 5 && entry.first(5).toByteArray().toLower() == "file:";
}

// Bytes above 127 percent-encoded, so that QUrl takes the entry's own bytes
// rather than reading them as UTF-8.
QByteArray HighBytesEncoded(QByteArrayView entry) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QByteArray encoded;
  encoded.reserve(entry.size());
  for (const char c : entry) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      encoded.append(c);
    } else {
      encoded.append('%');
      encoded.append(kHex[byte >> 4]);
      encoded.append(kHex[byte & 0xF]);
    }
  }
  return encoded;
}

// The path an entry names on this machine, or nothing for a URL that names
// none and for an entry holding a zero byte, which no file name can.
std::optional<QByteArray> EntryPath(QByteArrayView entry, const QByteArray& folder) {
  if (entry.contains('\0')) return std::nullopt;
  if (StartsWithFileScheme(entry)) return LocalFilePath(QUrl::fromEncoded(HighBytesEncoded(entry)));
  if (StartsWithUrlScheme(entry)) return std::nullopt;
  if (entry.startsWith('/')) return entry.toByteArray();
  return folder + entry.toByteArray();
}

void Add(OtherPlaylist& list, QByteArrayView entry, qsizetype line, const QByteArray& folder) {
  if (std::optional<QByteArray> path = EntryPath(entry, folder)) {
    list.paths.append(std::move(*path));
    return;
  }
  if (list.leftOut++ == 0) {
    list.firstLeftOutLine = line;
    list.firstLeftOut = entry.toByteArray();
  }
}

// N of a PLS key "FileN" in any letter case; nothing for any other key.
std::optional<long long> PlsFileNumber(QByteArrayView key) {
  if (key.size() <= 4 || key.first(4).toByteArray().toLower() != "file") return std::nullopt;
  const QByteArrayView digits = key.sliced(4);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  bool ok = false;
  const long long number = digits.toLongLong(&ok);
  return ok ? std::optional<long long>(number) : std::nullopt;
}

}  // namespace

OtherPlaylist ParseM3u(QByteArrayView text, const QByteArray& folder) {
  OtherPlaylist list;
  ForEachLine(text, [&](QByteArrayView line, qsizetype number) {
    if (line.isEmpty() || line.startsWith('#')) return;
    Add(list, line, number, folder);
  });
  return list;
}

OtherPlaylist ParsePls(QByteArrayView text, const QByteArray& folder) {
  struct Entry {
    QByteArrayView value;
    qsizetype line = 0;
  };
  std::map<long long, Entry> entries;
  ForEachLine(text, [&](QByteArrayView line, qsizetype number) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) return;
    const std::optional<long long> n = PlsFileNumber(line.first(equals).trimmed());
    if (!n) return;
    const QByteArrayView value = line.sliced(equals + 1).trimmed();
    if (!value.isEmpty()) entries[*n] = {value, number};
  });
  OtherPlaylist list;
  for (const auto& [n, entry] : entries) Add(list, entry.value, entry.line, folder);
  return list;
}

}  // namespace zefo
