// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The MPRIS metadata of a track: mpris:trackid, mpris:length, xesam:title
// and xesam:artist from the file's tags as the playlist reads them (its ID3v1
// tag, else its ID3v2 tag or Vorbis comments; the title falls back to the
// file title when the tags have none or none can be read), xesam:album from
// the tags, and xesam:url. Empty tag fields are left out.

#include <QByteArray>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace zefo {

// `length` in microseconds.
QVariantMap TrackMetadata(const QByteArray& path, qint64 length, const QDBusObjectPath& track);

}  // namespace zefo
