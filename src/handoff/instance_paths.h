// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the single-instance objects of one user live: all in the per-user
// runtime folder (RuntimeDir()).

#include <QString>

namespace zefo {

struct InstancePaths {
  QString lock;     // held with flock by the first instance for its whole life
  QString socket;   // the running instance's HandoffServer listens here
  QString handoff;  // "default.plf", the hand-off file

  static InstancePaths In(const QString& runtimeDir);
  // The paths in RuntimeDir(); all empty when there is no runtime folder.
  static InstancePaths ForUser();
};

}  // namespace zefo
