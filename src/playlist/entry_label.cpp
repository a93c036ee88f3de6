// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/entry_label.h"

#include "playlist/sort_key.h"
#include "settings/conversions.h"
#include "tags/tag_file.h"
#include "tags/track_tags.h"

#include <QFile>

#include <fcntl.h>

namespace zefo {

QString FileTitle(const QByteArray& path) {
  QByteArrayView name(path);
  // The folder is cut first, so a dot in its name does no harm: "/a.b/c" gives "c".
  if (const qsizetype slash = name.lastIndexOf('/'); slash >= 0) name = name.sliced(slash + 1);
  // Only the last extension goes: "a.b.mp3" gives "a.b", and ".mp3" gives an empty title.
  if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.first(dot);
  return QFile::decodeName(name.toByteArray());
}

bool NameGreater(const QString& a, const QString& b) {
  return SortKeyGreater(SortUnits(a), SortUnits(b));
}

namespace {

QString NameText(const QByteArray& path, const TagFile& file) {
  if (const std::optional<TrackTags> tags = ReadTrackTags(file))
    return tags->artist + QStringLiteral(" - ") + tags->title;
  return FileTitle(path);
}

}  // namespace

QString EntryLabel(const QByteArray& path, const DurationProbe& probe) {
  // One descriptor serves the duration and the tags: the labelling threads
  // of a large playlist contend for the process's descriptor table with
  // every open and close.
  const TagFile file(path, O_RDONLY);
  const std::optional<std::int64_t> seconds = file.IsOpen() ? probe(file.Descriptor()) : std::nullopt;
  const QString duration = seconds ? FormatTime(*seconds) : QStringLiteral("??:??");
  return NameText(path, file) + QStringLiteral(", ") + duration;
}

}  // namespace zefo
