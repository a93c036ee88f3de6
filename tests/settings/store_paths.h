// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the settings store of this test process lives.

#include <QString>
#include <QtGlobal>

namespace zefo::test {

inline QString StoreFolder() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/zefo"; }
inline QString UserStoreFile() { return StoreFolder() + "/current_user.reg"; }
inline QString ClassesStoreFile() { return StoreFolder() + "/classes_root.reg"; }

}  // namespace zefo::test
