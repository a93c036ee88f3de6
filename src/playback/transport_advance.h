// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The choice the position timer makes when a track has ended.

#include <random>

namespace zefo {

struct NextEntry {
  enum class Action { Play, Stop };
  Action action = Action::Stop;
  int index = -1;  // the entry to select and play
};

// Random order: a uniformly drawn index in 0..count-1 other than `current`;
// `count` must be at least 2.
int DrawOtherIndex(std::mt19937& random, int count, int current);

// In order, at random (never the current entry again when there are two or
// more), wrapping to entry 0 with auto-repeat, or stopping.
NextEntry ChooseNextEntry(int count, int selected, bool mixPL, bool autoRepeat, std::mt19937& random);

}  // namespace zefo
