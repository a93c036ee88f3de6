// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The segment loop ("Точное позиционирование"): while it is on, the position
// timer jumps back to First whenever the position runs past First + Life,
// instead of advancing through the playlist. It is set up in a modal dialog
// opened from the paused state; the dialog itself is a widget of the window,
// reached through SegmentDialog.

#include <functional>

namespace zefo {

// What the dialog shows when it opens (its FormShow): OnOff checked, a loop
// from the paused second to the end of the track.
struct SegmentProposal {
  bool onOff = true;
  int firstMaximum = 0;
  int first = 0;
  int lifeMaximum = 0;
  int life = 0;
};

SegmentProposal ProposeSegment(int pozMaximum, int pozPosition);

// The dialog's state once it closed (by OK or its close box).
struct SegmentChoice {
  bool onOff = false;
  double first = 0;
  double life = 0;
};

// Shows the dialog modally, filled from the proposal, and returns its state
// after it closed.
using SegmentDialog = std::function<SegmentChoice(const SegmentProposal&)>;

struct SegmentBounds {
  double first = 0;
  double life = 0;
};

// One tick of the loop for the rounded position `s`: the position bar takes,
// and whether the stream is to be moved there.
struct SegmentStep {
  int position = 0;
  bool seek = false;
};

SegmentStep LoopStep(int s, const SegmentBounds& bounds);

}  // namespace zefo
