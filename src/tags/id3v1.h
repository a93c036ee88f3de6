// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// ID3v1 tags: the 128-byte record at the very end of an audio file, its text
// and year fields, and the Russian genre table. Text fields are Windows-1251
// on disk and UTF-8 (QString) inside.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <sys/types.h>

namespace zefo {

class TagFile;

#pragma pack(push, 1)
struct ID3v1Tag {
  char Header[3];  // "TAG"
  char Title[30];
  char Artist[30];
  char Album[30];
  char Year[4];
  char Comment[30];
  std::uint8_t Genre;  // index into Genres
};
#pragma pack(pop)
static_assert(sizeof(ID3v1Tag) == 128);

using TagTextField = char[30];
using TagYearField = char[4];

inline constexpr int kGenreCount = 127;
inline constexpr std::uint8_t kUnknownGenre = 126;

// "TAG", every field zero, genre 126.
void BlankTag(ID3v1Tag& tag);
// True when the file's last 128 bytes begin with "TAG". Needs read access only.
// A file that cannot be opened, is no regular file (a folder, a pipe) or is
// shorter than 128 bytes gives false and a blank record. A stored genre above
// 126 reads as 126. Throws IoError for a failure after the file was opened.
bool ReadTag(const QByteArray& path, ID3v1Tag& tag);
// The same on a file already open for reading, of `size` as
// TagFile::RegularSize gives it.
bool ReadTag(const TagFile& file, off_t size, ID3v1Tag& tag);
// Writes over the existing tag, or appends one. False (nothing written) when the
// file cannot be opened for writing, is no regular file or is shorter than 128
// bytes. Never touches anything before the last 128 bytes. Throws IoError for a
// failure after the file was opened; a failed append leaves the file at its
// old size.
bool WriteTag(const QByteArray& path, const ID3v1Tag& tag);

// Up to the first zero byte, trailing blanks (0x20) removed; decoded from Windows-1251.
QString TagText(const TagTextField& field);
// The first 30 bytes of the text in Windows-1251 ("?" for characters it lacks);
// the rest of the field is left as it was.
void PutTagText(const QString& text, TagTextField& field);
std::int32_t TagYear(const TagYearField& field);
void PutTagYear(std::int32_t year, TagYearField& field);

// Index 0..126; 126 is "Неопознанный" (unidentified).
extern const std::array<QString, kGenreCount> Genres;

}  // namespace zefo
