// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where Zefo's parts lie relative to one another: side by side in the build
// folder, or under one prefix as installed (the zefo command in bin, the
// player in libexec/zefo, the data in share/zefo), wherever that prefix is.

#include <QString>

namespace zefo {

// The zefo command, from the folder of the zefo-player that asks
// (`playerDir`, with its trailing "/"): beside it, else in the installed
// layout's bin folder.
QString LauncherPath(const QString& playerDir);
// The zefo-player program, from the zefo command's folder `launcherDir`.
QString PlayerPath(const QString& launcherDir);
// Zefo's data folder (the read-me), from the player's folder, with a
// trailing "/".
QString DataDirFrom(const QString& playerDir);

}  // namespace zefo
