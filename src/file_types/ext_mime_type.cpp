#include "file_types/ext_mime_type.h"

#include "file_types/file_type_names.h"

#include <QMimeDatabase>

#include <utility>

namespace zefo {

QString ExtMimeType(const QString& ext) {
  // Fixed, because the database's answer for a name is not one type:
  // "*.mp2" is also video/mpeg, "*.ogg" six types, and "*.mp1" none at all
  // until Zefo's own MIME package adds it to audio/mpeg.
  static const std::pair<const char*, const char*> kTypes[] = {
      {".mp3", "audio/mpeg"}, {".mp2", "audio/mp2"}, {".mp1", "audio/mpeg"},
      {".ogg", "audio/ogg"},  {".wav", "audio/x-wav"},
  };
  const QString lower = ext.toLower();
  if (lower == kPlaylistExt) return kPlaylistMimeType;
  QMimeDatabase db;
  for (const auto& [known, type] : kTypes) {
    if (lower != QLatin1String(known)) continue;
    // A type the database has renamed since (audio/x-wav is audio/vnd.wave
    // in newer ones) is written under its current name.
    const QMimeType current = db.mimeTypeForName(QLatin1String(type));
    return current.isValid() ? current.name() : QLatin1String(type);
  }
  return db.mimeTypeForFile(QStringLiteral("file") + lower, QMimeDatabase::MatchExtension).name();
}

}  // namespace zefo
