// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace zefo::test {

// The ID3v1 tag of `path` as mutagen reads it, its text taken as
// Windows-1251: "title", "artist", "album", "year", "comment" and "genre"
// (the stored number; "" for none). mutagen reads the comment as ID3v1.1
// does, 28 bytes at most.
QJsonObject ReadWithMutagen(const QString& path);

}  // namespace zefo::test
