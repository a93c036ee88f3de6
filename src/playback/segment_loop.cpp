// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/segment_loop.h"

#include <cmath>

namespace zefo {

// With a length of 200 and a pause at 50, First is 50 and Life is 150, its largest value.
SegmentProposal ProposeSegment(int pozMaximum, int pozPosition) {
  SegmentProposal proposal;
  proposal.onOff = true;
  proposal.firstMaximum = pozMaximum;
  proposal.first = pozPosition;
  proposal.lifeMaximum = pozMaximum - proposal.first;
  proposal.life = proposal.lifeMaximum;
  return proposal;
}

// First 10 and Life 5: 15 still passes, 16 goes back to 10.
SegmentStep LoopStep(int s, const SegmentBounds& bounds) {
  if (s > bounds.first + bounds.life) {
    return {static_cast<int>(std::trunc(bounds.first)), true};
  }
  return {s, false};
}

}  // namespace zefo
