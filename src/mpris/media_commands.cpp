// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/media_commands.h"

#include "playback/transport.h"

namespace zefo {

// PlayOrPause toggles, while Play and Pause each go one way, so a repeated Pause does not resume
// the track.
void RunMediaCommand(MediaCommand command, Transport& transport) {
  switch (command) {
    case MediaCommand::PlayPause: transport.PlayOrPause(); break;
    case MediaCommand::Play: transport.Play(); break;
    case MediaCommand::Pause: transport.Pause(); break;
    case MediaCommand::Stop: transport.Stop(); break;
    case MediaCommand::Next: transport.Next(); break;
    case MediaCommand::Previous: transport.Previous(); break;
  }
}

std::span<const MediaKey> MediaKeys() {
  // Static storage keeps the returned span valid after the call. Two keys share PlayPause, so a
  // command does not lead back to a single key.
  static constexpr MediaKey kKeys[] = {
      {Qt::Key_MediaPlay, MediaCommand::PlayPause}, {Qt::Key_MediaTogglePlayPause, MediaCommand::PlayPause},
      {Qt::Key_MediaPause, MediaCommand::Pause},    {Qt::Key_MediaStop, MediaCommand::Stop},
      {Qt::Key_MediaNext, MediaCommand::Next},      {Qt::Key_MediaPrevious, MediaCommand::Previous},
  };
  return kKeys;
}

// Searches the same table that MediaKeys hands out, so a key added there is recognised here too.
// Qt::Key_MediaStop gives Stop; Qt::Key_Space gives nothing.
std::optional<MediaCommand> MediaKeyCommand(int key) {
  for (const MediaKey& mediaKey : MediaKeys())
    if (mediaKey.key == key) return mediaKey.command;
  return std::nullopt;
}

}  // namespace zefo
