// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a playlist entry is labelled, and the small text helpers around it.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace zefo {

// The exact duration in whole seconds (halves to even) of the file open on
// the descriptor, or nothing when it does not open as audio. The descriptor
// stays open and its offset is not to be moved. The audio engine provides it.
using DurationProbe = std::function<std::optional<std::int64_t>(int fd)>;

// The file name without folder and extension ("/" separates folders).
QString FileTitle(const QByteArray& path);
// True when `a` sorts strictly after `b`: Windows-1251 byte values after
// Windows-1251 upper-casing, over the shorter length (so a text and a longer
// one beginning with it compare equal); characters outside Windows-1251 sort
// after all of them, by code point.
bool NameGreater(const QString& a, const QString& b);
// "artist - title" from the file's tags (ReadTrackTags: its ID3v1 tag, else
// its ID3v2 tag or Vorbis comments; else FileTitle), ", " and the duration
// from `probe` (else "??:??").
// Throws IoError when the ID3v1 tag cannot be read after the file was opened.
QString EntryLabel(const QByteArray& path, const DurationProbe& probe);

}  // namespace zefo
