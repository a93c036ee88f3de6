#pragma once

// The MPRIS metadata of a track: mpris:trackid, mpris:length, xesam:title
// and xesam:artist from the file's ID3v1 tag (the title falls back to the
// file title when the tag has none or no tag can be read), xesam:album from
// the tag, and xesam:url. Empty tag fields are left out.

#include <QByteArray>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace zefo {

// `length` in microseconds.
QVariantMap TrackMetadata(const QByteArray& path, qint64 length, const QDBusObjectPath& track);

}  // namespace zefo
