// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/instance_paths.h"

#include "settings/paths.h"

namespace zefo {

InstancePaths InstancePaths::In(const QString& runtimeDir) {
  // Joining onto an empty folder would give "/instance.lock" in the root folder.
  // InstanceLock::Acquire and NotifyRunningInstance both refuse an empty path.
  if (runtimeDir.isEmpty()) return {};
  return {runtimeDir + QStringLiteral("/instance.lock"), runtimeDir + QStringLiteral("/handoff.socket"),
          runtimeDir + QStringLiteral("/default.plf")};
}

InstancePaths InstancePaths::ForUser() { return In(RuntimeDir()); }

}  // namespace zefo
