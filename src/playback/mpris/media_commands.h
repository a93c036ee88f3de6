#pragma once

// The transport's commands as media keys and the desktop's media controls
// name them. Play and Pause act only in one direction; the others are the
// transport's own Play/Pause, Stop, Next and Back.

#include <optional>

namespace zefo {

class Transport;

enum class MediaCommand { PlayPause, Play, Pause, Stop, Next, Previous };

// Play: resumes a paused track or starts the selected entry, and leaves a
// playing one alone. Pause: pauses a playing track, else nothing. Throws
// what the transport's commands throw.
void RunMediaCommand(MediaCommand command, Transport& transport);

// The command of a media key (a Qt::Key); nothing for other keys. The
// keyboard's play key (Qt::Key_MediaPlay, XF86AudioPlay) toggles, as the
// desktops' media keys do.
std::optional<MediaCommand> MediaKeyCommand(int key);

}  // namespace zefo
