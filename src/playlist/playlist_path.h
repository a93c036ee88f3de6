// SPDX-License-Identifier: GPL-3.0-or-later
// Which paths name playlist files: the one rule for the command line, the
// hand-off, drops and the media controls.

#pragma once

#include <QByteArrayView>

namespace zefo {

// True when the file name ends in ".plf", in any letter case. A folder
// named so somewhere up the path does not count.
bool IsPlaylistPath(QByteArrayView path);

}  // namespace zefo
