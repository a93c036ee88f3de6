// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store's text form: any bytes parse without harm (a damaged
// text keeps what still parses), and what the writer makes of the parsed
// store parses back, undamaged, to the same store.

#include "fuzz_check.h"
#include "settings/reg_format.h"
#include "settings/reg_tree.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const zefo::ParsedRegTree parsed = zefo::ParseRegTree(bytes);
  const QByteArray written = zefo::FormatRegTree(parsed.tree, QStringLiteral("HKEY_CURRENT_USER"));
  const zefo::ParsedRegTree again = zefo::ParseRegTree(written);
  ZEFO_FUZZ_CHECK(!again.damaged);
  ZEFO_FUZZ_CHECK(zefo::FormatRegTree(again.tree, QStringLiteral("HKEY_CURRENT_USER")) == written);
  // The written form holds everything that was read: read after the text,
  // it changes nothing.
  const zefo::ParsedRegTree both = zefo::ParseRegTree(bytes + "\n" + written);
  ZEFO_FUZZ_CHECK(zefo::FormatRegTree(both.tree, QStringLiteral("HKEY_CURRENT_USER")) == written);
  return 0;
}
