// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/entry_label.h"

#include "playlist/sort_key.h"
#include "settings/conversions.h"
#include "tags/track_tags.h"

#include <QFile>

namespace zefo {

QString FileTitle(const QByteArray& path) {
  QByteArrayView name(path);
  if (const qsizetype slash = name.lastIndexOf('/'); slash >= 0) name = name.sliced(slash + 1);
  if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.first(dot);
  return QFile::decodeName(name.toByteArray());
}

bool NameGreater(const QString& a, const QString& b) {
  return SortKeyGreater(SortUnits(a), SortUnits(b));
}

namespace {

QString NameText(const QByteArray& path) {
  if (const std::optional<TrackTags> tags = ReadTrackTags(path))
    return tags->artist + QStringLiteral(" - ") + tags->title;
  return FileTitle(path);
}

}  // namespace

QString EntryLabel(const QByteArray& path, const DurationProbe& probe) {
  // The duration first: the stream is closed again before the tag is read.
  const std::optional<std::int64_t> seconds = probe(path);
  const QString duration = seconds ? FormatTime(*seconds) : QStringLiteral("??:??");
  return NameText(path) + QStringLiteral(", ") + duration;
}

}  // namespace zefo
