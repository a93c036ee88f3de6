// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The first run for a user: the settings key does not exist yet.

#include <functional>

namespace zefo {

// True when the settings key RegKey does not exist under the user's root.
bool FirstRun();

// Creates RegKey and writes the first-run settings in their fixed order, then
// calls `registerPlaylistType`, the file-type module's registration of ".plf"
// (none yet: pass an empty function).
void FirstRunDefaults(const std::function<void()>& registerPlaylistType = {});

}  // namespace zefo
