// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/track_metadata.h"

#include "playlist/entry_label.h"
#include "playlist/file_url.h"
#include "settings/logging.h"
#include "tags/track_tags.h"

#include <QStringList>

#include <exception>

namespace zefo {

QVariantMap TrackMetadata(const QByteArray& path, qint64 length, const QDBusObjectPath& track) {
  // Stays empty when reading throws, so unreadable tags cost only the tag fields: the track still
  // gets its id, length, URL and file title.
  std::optional<TrackTags> tags;
  try {
    tags = ReadTrackTags(path);
  } catch (const std::exception& error) {
    qCWarning(LogPlayback, "%s: no tag for the media controls: %s", ForLog(path).constData(), error.what());
  }
  const QString title = tags ? tags->title : QString();
  const QString artist = tags ? tags->artist : QString();
  const QString album = tags ? tags->album.value_or(QString()) : QString();

  QVariantMap metadata;
  // Wrapped as an object path, so it reaches the bus with that type and not as a plain string.
  metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(track));
  metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(length));
  metadata.insert(QStringLiteral("xesam:title"), title.isEmpty() ? FileTitle(path) : title);
  // MPRIS defines the artist as a list of strings, so the single name is wrapped in one.
  if (!artist.isEmpty()) metadata.insert(QStringLiteral("xesam:artist"), QStringList{artist});
  if (!album.isEmpty()) metadata.insert(QStringLiteral("xesam:album"), album);
  metadata.insert(QStringLiteral("xesam:url"), FileUrl(path));
  return metadata;
}

}  // namespace zefo
