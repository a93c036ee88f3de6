// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A Transport on a real playlist, info line and engine (SDL's dummy driver),
// with its position timer stopped so that a test ticks it by hand.

#include "engine/bass.h"
#include "playback/engine_lifecycle.h"
#include "playback/entry_labeller.h"
#include "playback/transport.h"
#include "playlist/playlist_model.h"
#include "settings/message_box.h"
#include "taginfo/info_line.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <thread>

namespace zefo::test {

// A 16-bit stereo 44.1 kHz sine WAV of `seconds`, made with sox.
QByteArray MakeTone(const QString& name, double seconds);

// Seconds heard of `chan`; negative when it is no live stream.
double StreamSeconds(HSTREAM chan);
bool IsLive(HSTREAM chan);

// Polls `done` every 10 ms until it holds or `bound` passed.
template <class Done>
bool PollUntil(Done done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class TransportTest : public ::testing::Test {
 protected:
  TransportTest();
  ~TransportTest() override;

  void AddEntries(const QList<QByteArray>& paths);
  // Puts the current stream at its end and waits until the timer would see
  // the position at Poz's maximum.
  void RunToEnd();
  // Waits until the stream is heard at `seconds` or later.
  void RunTo(double seconds);
  // Plays entry 0 and pauses it by pressing the slider, which then stands at `second`.
  void PlayAndPauseAt(int second);
  // Moves the current stream to `seconds` behind the transport's back.
  void Seek(double seconds);

  QList<MessageBoxSpec> boxes_;
  PlaylistModel playlist_{EntryLabeller()};
  InfoLine info_;
  Transport transport_{playlist_, info_};

 private:
  MessagePresenter previousPresenter_;
};

}  // namespace zefo::test
