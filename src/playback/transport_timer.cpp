#include "playlist_model.h"
#include "transport.h"
#include "transport_advance.h"

namespace zefo {

void Transport::PozUpdateTimer() {
  const int s = RoundedPosition();
  if (audireOn_) {
    const SegmentStep step = LoopStep(s, segment_);
    poz_.SetPosition(step.position);
    if (step.seek) SeekToSlider();
    return;
  }
  if (s < 0) {
    poz_.SetPosition(0);
    return;
  }
  // A position standing still may mean the stream ended short of the length
  // first measured.
  if (s == poz_.Position()) poz_.SetMaximum(RoundedLength());
  poz_.SetPosition(s);
  if (poz_.Position() < poz_.Maximum()) return;

  SetOutputVolume(0);
  const NextEntry next =
      ChooseNextEntry(playlist_.Count(), playlist_.SelectedIndex(), mixPL_, autoRepeat_, random_);
  if (next.action == NextEntry::Action::Play) {
    PlayEntry(next.index);
  } else {
    StopPlayback();
    SetOutputVolume(savedVolume_);
  }
}

}  // namespace zefo
