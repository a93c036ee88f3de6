// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/zefo_file_types.h"

#include "handoff/install_layout.h"
#include "settings/paths.h"

namespace zefo {

// Built anew on each call from the folder of the running executable; nothing is cached.
FileAssociations ZefoFileTypes(const QStringList& audioExts) {
  return FileAssociations(LauncherPath(ExeDir()), audioExts);
}

}  // namespace zefo
