// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tags/id3v1.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace zefo::test {

// Raw bytes into a field, as another program may have left them.
template <std::size_t N>
void PutRaw(char (&field)[N], const QByteArray& bytes) {
  std::memset(field, 0, N);
  std::memcpy(field, bytes.constData(), std::min<std::size_t>(N, bytes.size()));
}

inline QByteArray TagBytes(const ID3v1Tag& tag) {
  return QByteArray(reinterpret_cast<const char*>(&tag), sizeof tag);
}

}  // namespace zefo::test
