#include "ui/credits.h"

namespace zefo::credits {

// ZEFO_VERSION and ZEFO_HOMEPAGE come from the build.
QString Version() { return QStringLiteral(ZEFO_VERSION); }
QString HomePage() { return QStringLiteral(ZEFO_HOMEPAGE); }
QString LibrariesLine() { return QStringLiteral("Qt, SDL2, libmpg123, libvorbis, libsndfile"); }
QString ProgramLine() { return QStringLiteral("Программа: разработчики Zefo, 2026"); }

}  // namespace zefo::credits
