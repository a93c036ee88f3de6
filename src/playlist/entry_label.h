#pragma once

// How a playlist entry is labelled, and the small text helpers around it.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zefo {

// Whole seconds as two-digit minutes, ":" and two-digit seconds; minutes grow
// past two digits (6000 gives "100:00").
QString FormatTime(std::int64_t seconds);
// The file name without folder and extension ("/" separates folders).
QString FileTitle(const QByteArray& path);
// True when `a` sorts strictly after `b`: Windows-1251 byte values after
// Windows-1251 upper-casing, over the shorter length (so a text and a longer
// one beginning with it compare equal); characters outside Windows-1251 sort
// after all of them, by code point.
bool NameGreater(const QString& a, const QString& b);
// "artist - title" from the ID3v1 tag (else FileTitle), ", " and the exact
// duration from a short-lived probe stream (else "??:??").
// Throws IoError when the tag cannot be read after the file was opened.
QString EntryLabel(const QByteArray& path);

}  // namespace zefo
