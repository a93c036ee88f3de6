#pragma once

// The texts that name what Zefo is and what it is built on, shared by the
// splash and the about tab.

#include <QString>
#include <QUrl>

namespace zefo::credits {

QString Version();
// The project's web page as the build names it; "" when it names none.
QString HomePage();
// `configured` as the about tab links to it: an http or https address, else
// an empty address (the link then opens the read-me).
QUrl HomePageUrl(const QString& configured);
// The libraries the player is built on, for one short line.
QString LibrariesLine();
QString ProgramLine();

}  // namespace zefo::credits
