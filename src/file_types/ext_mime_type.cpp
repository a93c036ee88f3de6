// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/ext_mime_type.h"

#include "file_types/file_type_names.h"

#include <QList>
#include <QMimeDatabase>

#include <utility>

namespace zefo {
namespace {

// One line per audio extension: the types real files of it are given, by
// GIO (which reads the content) and by file(1) (which xdg-mime asks). Fixed,
// because the database's answer for a name is not what Zefo plays: "*.mp2"
// is also video/mpeg, "*.ogg" six types (Theora video, FLAC, Speex), and
// "*.mp1" none at all until Zefo's own MIME package adds it to audio/mpeg.
// An Opus file is audio/ogg to file(1), as an Ogg Vorbis file is.
const QList<std::pair<QString, QStringList>>& AudioExtTypes() {
  static const QList<std::pair<QString, QStringList>> table = {
      {QStringLiteral(".mp3"), {QStringLiteral("audio/mpeg")}},
      {QStringLiteral(".mp2"), {QStringLiteral("audio/mp2")}},
      {QStringLiteral(".mp1"), {QStringLiteral("audio/mpeg")}},
      {QStringLiteral(".ogg"), {QStringLiteral("audio/ogg"), QStringLiteral("audio/x-vorbis+ogg")}},
      {QStringLiteral(".wav"), {QStringLiteral("audio/x-wav")}},
      {QStringLiteral(".flac"), {QStringLiteral("audio/flac")}},
      {QStringLiteral(".opus"), {QStringLiteral("audio/x-opus+ogg"), QStringLiteral("audio/ogg")}},
  };
  return table;
}

// Each type under its current name, then its aliases; no name twice.
QStringList WithAliases(const QStringList& names) {
  const QMimeDatabase db;
  QStringList types;
  for (const QString& name : names) {
    const QMimeType type = db.mimeTypeForName(name);
    const QStringList these = type.isValid() ? QStringList{type.name()} + type.aliases() : QStringList{name};
    for (const QString& one : these) {
      if (!types.contains(one)) types.append(one);
    }
  }
  return types;
}

}  // namespace

QStringList ExtMimeTypes(const QString& ext) {
  const QString lower = ext.toLower();
  if (lower == kPlaylistExt) return WithAliases({kPlaylistMimeType});
  for (const auto& [known, types] : AudioExtTypes()) {
    if (lower == known) return WithAliases(types);
  }
  return WithAliases(
      {QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + lower, QMimeDatabase::MatchExtension).name()});
}

QString CanonicalMimeType(const QString& name) {
  const QMimeType type = QMimeDatabase().mimeTypeForName(name);
  return type.isValid() ? type.name() : name;
}

}  // namespace zefo
