/*
 * Pairs the launcher path derived from ExeDir() with the caller's extensions.
 */
#include "ui/zefo_file_types.h"

#include "app/install_layout.h"
#include "settings/paths.h"

namespace zefo {

FileAssociations ZefoFileTypes(const QStringList& audioExts) {
  return FileAssociations(LauncherPath(ExeDir()), audioExts);
}

}  // namespace zefo
