// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test doubles for the playlist commands.

#include "playlist/playback_control.h"
#include "playlist/playlist_model.h"
#include "settings/message_box.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zefo::test {

// Records every transport call as one line: "stop", "play <path>", "volume <n>".
class FakePlayback : public PlaybackControl {
 public:
  void StopPlayback() override { calls.append(QStringLiteral("stop")); }
  void PlayFile(const QByteArray& path) override { calls.append(QStringLiteral("play ") + QString::fromUtf8(path)); }
  void SetOutputVolume(int volume) override { calls.append(QStringLiteral("volume %1").arg(volume)); }

  QStringList calls;
};

// Labels every path as "L:<path>", without touching the disk.
inline QString PathLabel(const QByteArray& path) { return QStringLiteral("L:") + QString::fromUtf8(path); }

// Records the message boxes shown while it lives.
struct RecordedBoxes {
  RecordedBoxes() : previous(SetMessagePresenter([this](const MessageBoxSpec& box) { boxes.append(box); })) {}
  ~RecordedBoxes() { SetMessagePresenter(previous); }
  QList<MessageBoxSpec> boxes;
  MessagePresenter previous;
};

}  // namespace zefo::test
