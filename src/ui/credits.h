#pragma once

// The texts that name what Zefo is and what it is built on, shared by the
// splash and the about tab.

#include <QString>

namespace zefo::credits {

QString Version();
// The project's web page, shown and opened by the about tab.
QString HomePage();
// The libraries the player is built on, for one short line.
QString LibrariesLine();
QString ProgramLine();

}  // namespace zefo::credits
