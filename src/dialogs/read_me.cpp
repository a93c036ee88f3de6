// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/read_me.h"

#include "handoff/install_layout.h"
#include "settings/paths.h"

#include <QDir>
#include <QFileInfo>

namespace zefo {

// The first match wins, so a read-me in `exeDir` hides one in `dataDir`; an empty result means
// neither has it.
QString ReadMePath(const QString& exeDir, const QString& dataDir) {
  for (const QString& dir : {exeDir, dataDir}) {
    // QDir takes an empty path as the current directory, so without this skip a read-me there
    // could be picked up.
    if (dir.isEmpty()) continue;
    const QString path = QDir(dir).filePath(kReadMeName);
    if (QFileInfo(path).isFile()) return path;
  }
  return QString();
}

QString InstalledDataDir() { return DataDirFrom(ExeDir()); }

}  // namespace zefo
