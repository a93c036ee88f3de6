// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop entry's Exec line, written and read: any install path either
// is refused or gives an entry of the template's lines whose Exec reads back
// to it; any entry text reads without harm.

#include "fuzz_check.h"
#include "file_types/default_application.h"
#include "file_types/desktop_files.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <cstdint>

namespace {

// The entry without its Exec line.
QList<QByteArray> OtherLines(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  lines.removeIf([](const QByteArray& line) { return line.startsWith("Exec="); });
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);
  (void)zefo::ExecProgram(bytes);

  // The first byte says how the rest is a path: as UTF-8, or as UTF-16 code
  // units (lone surrogates among them).
  const QString path = (data[0] & 1) == 0 ? QString::fromUtf8(bytes)
                                          : QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
  const QByteArray text = zefo::DesktopEntryText(path);
  if (!zefo::FitsDesktopEntry(path)) {
    ZEFO_FUZZ_CHECK(text.isEmpty());
    return 0;
  }
  static const QByteArray plain = zefo::DesktopEntryText(QStringLiteral("/usr/bin/zefo"));
  ZEFO_FUZZ_CHECK(!text.isEmpty());
  ZEFO_FUZZ_CHECK(text.count('\n') == plain.count('\n'));
  ZEFO_FUZZ_CHECK(OtherLines(text) == OtherLines(plain));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)QString(utf8(text));
  ZEFO_FUZZ_CHECK(!utf8.hasError());
  for (const char c : text) ZEFO_FUZZ_CHECK(c == '\n' || static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  ZEFO_FUZZ_CHECK(zefo::ExecProgram(text) == path);
  return 0;
}
