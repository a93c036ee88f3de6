// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/logging.h"

namespace zefo {

// Defines the logging categories and the escaping that keeps arbitrary bytes on one log line.
Q_LOGGING_CATEGORY(LogPlayback, "zefo.playback")
Q_LOGGING_CATEGORY(LogPlaylist, "zefo.playlist")
Q_LOGGING_CATEGORY(LogSettings, "zefo.settings")
Q_LOGGING_CATEGORY(LogDesktop, "zefo.desktop")

QByteArray ForLog(QByteArrayView text) {
  QByteArray out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes above 0x7f would otherwise be negative and be escaped as
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    // A newline becomes \x0a, and a backslash \x5c, so text that already contains "\x0a" stays
    // distinguishable.
    if (byte < 0x20 || byte == 0x7f || byte == '\\') {
      out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zefo
