#include "entry_label.h"

#include "file_stream.h"
#include "id3v1.h"
#include "sort_key.h"

#include <QFile>

#include <cmath>

namespace zefo {

QString FormatTime(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  const std::int64_t rest = seconds % 60;
  return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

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

QString DurationText(const QByteArray& path) {
  const HSTREAM probe = OpenFileStream(path);
  if (probe == 0) return QStringLiteral("??:??");
  const float seconds = BASS_ChannelBytes2Seconds(probe, BASS_StreamGetLength(probe));
  BASS_StreamFree(probe);
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const auto whole = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(seconds)));
  return FormatTime(whole < 0 ? 0 : whole);
}

QString NameText(const QByteArray& path) {
  ID3v1Tag tag{};
  if (ReadTag(path, tag)) return TagText(tag.Artist) + QStringLiteral(" - ") + TagText(tag.Title);
  return FileTitle(path);
}

}  // namespace

QString EntryLabel(const QByteArray& path) {
  const QString duration = DurationText(path);
  return NameText(path) + QStringLiteral(", ") + duration;
}

}  // namespace zefo
