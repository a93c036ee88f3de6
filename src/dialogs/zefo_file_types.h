// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zefo's own file types: the records and the desktop entry name the zefo
// command of this installation (or build folder).

#include "file_types/file_associations.h"

#include <QStringList>

namespace zefo {

// `audioExts` are the items of MyExts, in their order.
FileAssociations ZefoFileTypes(const QStringList& audioExts);

}  // namespace zefo
