// SPDX-License-Identifier: GPL-3.0-or-later
// File URLs: any absolute path, whatever its bytes, comes back from its URL
// unchanged; any text read as a URL gives no path or one whose own URL gives
// it back.

#include "fuzz_check.h"
#include "playlist/file_url.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!bytes.contains('\0')) {
    const QByteArray path = '/' + bytes;
    const std::optional<QByteArray> back = zefo::LocalFilePath(QUrl(zefo::FileUrl(path)));
    ZEFO_FUZZ_CHECK(back.has_value());
    ZEFO_FUZZ_CHECK(*back == path);
  }
  const std::optional<QByteArray> read = zefo::LocalFilePath(QUrl(QString::fromUtf8(bytes)));
  if (read && read->startsWith('/') && !read->contains('\0')) {
    const std::optional<QByteArray> again = zefo::LocalFilePath(QUrl(zefo::FileUrl(*read)));
    ZEFO_FUZZ_CHECK(again.has_value() && *again == *read);
  }
  return 0;
}
