// SPDX-License-Identifier: GPL-3.0-or-later
// The credits: the libraries Zefo links or opens, and its licence.

#include "dialogs/credits.h"

namespace zefo::credits {

// ZEFO_VERSION and ZEFO_HOMEPAGE come from the build.
QString Version() { return QStringLiteral(ZEFO_VERSION); }
QString HomePage() { return QStringLiteral(ZEFO_HOMEPAGE); }

QUrl HomePageUrl(const QString& configured) {
  const QUrl url(configured.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return QUrl();
  if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return QUrl();
  return url;
}

// Sound goes to a PulseAudio server through libpulse; SDL2 is opened only
// where none runs.
QString LibrariesLine() {
  return QStringLiteral("Звук: libpulse (или SDL2), libmpg123, libvorbis, opusfile, libFLAC, libsndfile; окна: Qt");
}
QString ProgramLine() { return QStringLiteral("Программа: разработчики Zefo, 2026"); }
QString LicenceLine() { return QStringLiteral("Свободная программа: GNU GPL 3 или новее"); }

QString ToolkitBadge() { return QStringLiteral("Используем Qt !"); }
QString SoundBadge() { return QStringLiteral("libpulse inside !"); }
QString CreditLines() {
  return QStringLiteral(
      "Декодеры: libmpg123 (mpg123.de), libvorbis, opusfile, libFLAC (xiph.org), libsndfile\n"
      "Звук: libpulse (freedesktop.org), без PulseAudio SDL2 (libsdl.org); окна: Qt 6 (qt.io)");
}

}  // namespace zefo::credits
