// SPDX-License-Identifier: GPL-3.0-or-later
// The position timer PozUpdate: running from the transport's creation, once
// a second, moving the slider by itself, and back at once a second after
// the segment-loop dialog.

#include "transport_harness.h"

#include "test_env.h"

#include <QFile>
#include <QSignalSpy>

namespace zefo::test {
namespace {

class PositionTimer : public TransportTest {};

TEST_F(PositionTimer, RunsOnceASecondFromTheStart) {
  Transport fresh(playlist_, info_);
  EXPECT_TRUE(fresh.PositionTimer().isActive());
  EXPECT_EQ(fresh.PositionTimer().interval(), 1000);
  EXPECT_FALSE(fresh.PositionTimer().isSingleShot());
}

TEST_F(PositionTimer, ItsTickMovesTheSliderToTheSecondHeard) {
  AddEntries({QFile::encodeName(Fixture("tone_44k_stereo_16_5s.wav"))});
  playlist_.Select(0);
  transport_.PlaySelected();
  // Held still behind the transport's back at a known second.
  BASS_ChannelPause(transport_.Stream());
  Seek(3.0);
  ASSERT_EQ(transport_.PositionBar().Position(), 0);

  QSignalSpy ticks(&transport_.PositionTimer(), &QTimer::timeout);
  transport_.PositionTimer().start();
  ASSERT_TRUE(ticks.wait(3000)) << "no tick";
  EXPECT_EQ(transport_.PositionBar().Position(), 3);
}

TEST_F(PositionTimer, TheSegmentDialogPausesItAndItComesBackAtTheSameRate) {
  AddEntries({QFile::encodeName(Fixture("tone_44k_stereo_16_5s.wav"))});
  bool ranWhileOpen = true;
  transport_.SetSegmentDialog([&](const SegmentProposal&) {
    ranWhileOpen = transport_.PositionTimer().isActive();
    return SegmentChoice{false, 0, 0};
  });
  transport_.PositionTimer().start();
  PlayAndPauseAt(1);
  transport_.ToggleSegmentLoop();
  EXPECT_FALSE(ranWhileOpen);
  EXPECT_TRUE(transport_.PositionTimer().isActive());
  EXPECT_EQ(transport_.PositionTimer().interval(), 1000);
}

}  // namespace
}  // namespace zefo::test
