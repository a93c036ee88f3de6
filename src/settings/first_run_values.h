// SPDX-License-Identifier: GPL-3.0-or-later
// The values the first run writes under RegKey, and the mending of a damaged
// store that kept the key but lost some of them.
#pragma once

#include <QString>

#include <span>

namespace zefo {

class RegTree;

struct FirstRunValue {
  const QString& name;
  const char* text;
};

// In the order the first run writes them.
std::span<const FirstRunValue> FirstRunValues();

// What could be read of a damaged file of the user's store, before it is
// written as the store: when RegKey survived, each first-run value it lost
// is written back with its first-run text, and one line under zefo.settings
// names them. What survived stays as it was, whatever its text; without
// RegKey nothing is done (the start is then a first run).
void MendRecoveredSettings(RegTree& tree);

}  // namespace zefo
