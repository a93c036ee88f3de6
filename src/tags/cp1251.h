// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Windows Cyrillic code page, for ID3v1 text and for the playlist's sort order.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace zefo::cp1251 {

// Every byte has a character: 0x98, which the code page leaves unassigned,
// is U+0098, so Encode(Decode(bytes)) gives the bytes back.
QString Decode(QByteArrayView bytes);
// Characters without a Windows-1251 form become "?".
QByteArray Encode(const QString& text);
// The Windows-1251 byte of `c`, or -1 when the code page lacks it.
int ByteOf(char32_t c);
// Windows-1251 upper-casing of one byte: a-z and the Cyrillic small letters.
unsigned char Upper(unsigned char byte);

}  // namespace zefo::cp1251
