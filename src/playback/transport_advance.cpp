// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/transport_advance.h"

namespace zefo {

// Drawing again on a hit keeps the other entries equally likely. With count 1 and current 0 the
// loop would never end; a current of -1 excludes nothing.
int DrawOtherIndex(std::mt19937& random, int count, int current) {
  std::uniform_int_distribution<int> pick(0, count - 1);
  int index = pick(random);
  while (index == current) index = pick(random);
  return index;
}

NextEntry ChooseNextEntry(int count, int selected, bool mixPL, bool autoRepeat, std::mt19937& random) {
  using Action = NextEntry::Action;
  if (count <= 0) return {Action::Stop, -1};
  if (mixPL) {
    if (count >= 2) return {Action::Play, DrawOtherIndex(random, count, selected)};
    return autoRepeat ? NextEntry{Action::Play, selected} : NextEntry{Action::Stop, -1};
  }
  // With three entries, 0 leads to 1, while 2 wraps to 0 or stops. No selection (-1) takes the
  // same way as the last entry.
  if (selected >= 0 && selected < count - 1) return {Action::Play, selected + 1};
  if (autoRepeat) return {Action::Play, 0};
  return {Action::Stop, -1};
}

}  // namespace zefo
