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

QString LibrariesLine() { return QStringLiteral("Qt, SDL2, libmpg123, libvorbis, libsndfile"); }
QString ProgramLine() { return QStringLiteral("Программа: разработчики Zefo, 2026"); }

}  // namespace zefo::credits
