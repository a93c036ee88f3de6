// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The transport's commands as media keys and the desktop's media controls
// name them, each one of the transport's commands.

#include <Qt>

#include <optional>
#include <span>

namespace zefo {

class Transport;

enum class MediaCommand { PlayPause, Play, Pause, Stop, Next, Previous };

// Play: resumes a paused track or starts the selected entry, and leaves a
// playing one alone. Pause: pauses a playing track, else nothing. Throws
// what the transport's commands throw.
void RunMediaCommand(MediaCommand command, Transport& transport);

struct MediaKey {
  Qt::Key key;
  MediaCommand command;
};

// Every media key with its command. The keyboard's play key
// (Qt::Key_MediaPlay, XF86AudioPlay) toggles, as the desktops' media keys do.
std::span<const MediaKey> MediaKeys();

// The command of a media key (a Qt::Key); nothing for other keys.
std::optional<MediaCommand> MediaKeyCommand(int key);

}  // namespace zefo
