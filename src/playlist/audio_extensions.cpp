// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/audio_extensions.h"

#include <QByteArray>

#include <array>
#include <string_view>

namespace zefo {

namespace {

// The first five, then FLAC and Opus.
constexpr std::array<std::string_view, 7> kExts = {".mp3", ".mp2", ".mp1", ".ogg", ".wav", ".flac", ".opus"};

char LowerLatin(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const QStringList& MyExts() {
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const QStringList exts = [] {
    QStringList list;
    for (const std::string_view ext : kExts) list.append(QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size())));
    return list;
  }();
  return exts;
}

bool ExtAllowed(const QByteArray& name) {
  QByteArray lower(name.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < name.size(); ++i) lower[i] = LowerLatin(name[i]);
  for (const std::string_view ext : kExts) {
    // The match may lie in a folder name: "/a.mp3/b.txt" passes as a whole path.
    if (lower.contains(QByteArrayView(ext.data(), static_cast<qsizetype>(ext.size())))) return true;
  }
  return false;
}

bool ExtAllowed(const QString& name) {
  // The extensions are ASCII, so any encoding that keeps ASCII as it is will do.
  return ExtAllowed(name.toUtf8());
}

}  // namespace zefo
