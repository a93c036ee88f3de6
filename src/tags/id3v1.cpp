// SPDX-License-Identifier: GPL-3.0-or-later
#include "tags/id3v1.h"

#include "settings/conversions.h"
#include "settings/io_error.h"
#include "tags/cp1251.h"
#include "tags/tag_file.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>

namespace zefo {
namespace {

// Signed, as file sizes are: the -1 that RegularSize gives for a folder or pipe then compares as
// smaller, and one size check covers both cases.
constexpr off_t kTagSize = sizeof(ID3v1Tag);

bool HasMarker(const ID3v1Tag& tag) { return std::memcmp(tag.Header, "TAG", 3) == 0; }

}  // namespace

void BlankTag(ID3v1Tag& tag) {
  std::memset(&tag, 0, sizeof tag);
  std::memcpy(tag.Header, "TAG", 3);
  tag.Genre = kUnknownGenre;
}

bool ReadTag(const QByteArray& path, ID3v1Tag& tag) {
  const TagFile file(path, O_RDONLY);
  if (file.IsOpen()) return ReadTag(file, file.RegularSize(), tag);
  BlankTag(tag);
  return false;
}

bool ReadTag(const TagFile& file, off_t size, ID3v1Tag& tag) {
  BlankTag(tag);
  if (size < kTagSize) return false;
  file.ReadExactly(size - kTagSize, &tag, kTagSize);
  tag.Genre = std::min(tag.Genre, kUnknownGenre);
  // Without the marker the record still holds the file's last 128 bytes, not blanks, so callers
  // must go by the result.
  return HasMarker(tag);
}

bool WriteTag(const QByteArray& path, const ID3v1Tag& tag) {
  // Opened for reading too, because the old last 128 bytes decide between replacing and appending.
  TagFile file(path, O_RDWR);
  if (!file.IsOpen()) return false;
  const off_t size = file.RegularSize();
  if (size < kTagSize) return false;
  ID3v1Tag old{};
  file.ReadExactly(size - kTagSize, &old, kTagSize);
  const bool replace = HasMarker(old);
  try {
    // In a file of 1000 bytes a tag is replaced at offset 872; without one the record goes to
    // offset 1000 and the file grows to 1128.
    file.WriteExactly(replace ? size - kTagSize : size, &tag, kTagSize);
  } catch (const IoError&) {
    // A failed append must not leave part of a tag behind as audio data.
    if (!replace) file.Truncate(size);
    throw;
  }
  file.Close();
  return true;
}

QString TagText(const TagTextField& field) {
  // A text of the full 30 bytes has no zero after it; the search then stops at the end of the
  // field.
  const auto* end = std::find(std::begin(field), std::end(field), '\0');
  while (end != std::begin(field) && end[-1] == ' ') --end;
  return cp1251::Decode(QByteArrayView(std::begin(field), end));
}

void PutTagText(const QString& text, TagTextField& field) {
  const QByteArray bytes = cp1251::Encode(text);
  // One byte per character, so the cut at 30 never splits one. A shorter text leaves the old tail
  // behind it, so the record should come from BlankTag.
  std::memcpy(field, bytes.constData(), std::min<std::size_t>(bytes.size(), sizeof field));
}

std::int32_t TagYear(const TagYearField& field) {
  const auto* end = std::find(std::begin(field), std::end(field), '\0');
  return StrToIntZ(cp1251::Decode(QByteArrayView(std::begin(field), end)));
}

void PutTagYear(std::int32_t year, TagYearField& field) {
  const QByteArray digits = IntToStrS(year).toLatin1();
  // Cleared first, so that a shorter year leaves no digits of the old one; anything past four
  // characters is dropped.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, digits.constData(), std::min<std::size_t>(digits.size(), sizeof field));
}

}  // namespace zefo
