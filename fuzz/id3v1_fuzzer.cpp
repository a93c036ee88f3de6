// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v1 tags: any file reads without harm; writing back what was read
// changes nothing before the tag, puts the tag in place or appends it, and
// reads back as written; the text and year fields survive their conversions.

#include "fuzz_check.h"
#include "tags/id3v1.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Contents(int fd) {
  struct stat st {};
  ZEFO_FUZZ_CHECK(::fstat(fd, &st) == 0);
  QByteArray bytes(static_cast<qsizetype>(st.st_size), '\0');
  ZEFO_FUZZ_CHECK(::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0) == bytes.size());
  return bytes;
}

// The text as it reads after one more trip through Windows-1251.
QString Encodable(QString text) { return text.replace(QChar(0xFFFD), u'?'); }

void CheckFields(const zefo::ID3v1Tag& tag) {
  for (const auto* field : {&tag.Title, &tag.Artist, &tag.Album, &tag.Comment}) {
    const QString text = zefo::TagText(*field);
    zefo::ID3v1Tag copy;
    zefo::BlankTag(copy);
    zefo::PutTagText(text, copy.Title);
    ZEFO_FUZZ_CHECK(zefo::TagText(copy.Title) == Encodable(text));
  }
  const std::int32_t year = zefo::TagYear(tag.Year);
  zefo::ID3v1Tag copy;
  zefo::BlankTag(copy);
  zefo::PutTagYear(year, copy.Year);
  ZEFO_FUZZ_CHECK(zefo::TagYear(copy.Year) == year);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("tagged", MFD_CLOEXEC);
  ZEFO_FUZZ_CHECK(fd >= 0);
  ZEFO_FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
  const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
  const QByteArray before = Contents(fd);

  zefo::ID3v1Tag tag;
  const bool hadTag = zefo::ReadTag(path, tag);
  const bool longEnough = size >= sizeof tag;
  ZEFO_FUZZ_CHECK(!hadTag || longEnough);
  ZEFO_FUZZ_CHECK(tag.Genre <= zefo::kUnknownGenre);
  if (hadTag) CheckFields(tag);

  if (!hadTag) {
    zefo::BlankTag(tag);
    std::memcpy(tag.Title, data, std::min<std::size_t>(size, sizeof tag.Title));
  }
  ZEFO_FUZZ_CHECK(zefo::WriteTag(path, tag) == longEnough);
  const QByteArray after = Contents(fd);
  if (!longEnough) {
    ZEFO_FUZZ_CHECK(after == before);
  } else {
    const qsizetype kept = hadTag ? before.size() - qsizetype{sizeof tag} : before.size();
    ZEFO_FUZZ_CHECK(after.size() == kept + qsizetype{sizeof tag});
    ZEFO_FUZZ_CHECK(after.left(kept) == before.left(kept));
    zefo::ID3v1Tag again;
    ZEFO_FUZZ_CHECK(zefo::ReadTag(path, again));
    ZEFO_FUZZ_CHECK(std::memcmp(&again, &tag, sizeof tag) == 0);
  }
  ::close(fd);
  return 0;
}
