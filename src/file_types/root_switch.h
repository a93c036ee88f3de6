// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CurRoot at ClassesRoot for the life of a scope, then back to what it was.

#include "settings/registry.h"

namespace zefo {

class RootSwitch {
 public:
  RootSwitch() : previous_(CurRoot) { CurRoot = RegRoot::ClassesRoot; }
  ~RootSwitch() { CurRoot = previous_; }
  RootSwitch(const RootSwitch&) = delete;
  RootSwitch& operator=(const RootSwitch&) = delete;

 private:
  RegRoot previous_;
};

}  // namespace zefo
