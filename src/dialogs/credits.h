// SPDX-License-Identifier: GPL-3.0-or-later
// The texts that name what Zefo is, what it is built on and its licence,
// shared by the splash and the about tab.

#pragma once

#include <QString>
#include <QUrl>

namespace zefo::credits {

QString Version();
// The project's web page as the build names it; "" when it names none.
QString HomePage();
// `configured` as the about tab links to it: an http or https address, else
// an empty address (the link then opens the read-me).
QUrl HomePageUrl(const QString& configured);
// The libraries the player is built on, for the splash's one short line.
QString LibrariesLine();
QString ProgramLine();
// The licence, for one line of the about tab.
QString LicenceLine();
// The about tab's two badges: the window toolkit and what plays the sound.
QString ToolkitBadge();
QString SoundBadge();
// The about tab's two credit lines, each library with its maker's address:
// the decoders, then the sound output and the windows.
QString CreditLines();

}  // namespace zefo::credits
