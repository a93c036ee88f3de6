/*
 * Turns media keys and named media commands into calls on a transport. MediaKeyCommand maps a key
 * to a command or to nothing, and RunMediaCommand carries a command out on the transport it is
 * given. Neither keeps any state, so what is playing is asked of the transport on each run.
 */
#include "playback/mpris/media_commands.h"

#include "playback/transport.h"

#include <Qt>

namespace zefo {

void RunMediaCommand(MediaCommand command, Transport& transport) {
  // Play and Pause share one toggling call, so each makes it only from the opposite state.
  const bool playing = transport.PlayImageIndex() != 0;
  switch (command) {
    case MediaCommand::PlayPause: transport.xPlayOrPauseClick(); break;
    case MediaCommand::Play:
      if (!playing) transport.xPlayOrPauseClick();
      break;
    case MediaCommand::Pause:
      if (playing) transport.xPlayOrPauseClick();
      break;
    case MediaCommand::Stop: transport.xStopClick(); break;
    case MediaCommand::Next: transport.xGoNextClick(); break;
    case MediaCommand::Previous: transport.xGoBackClick(); break;
  }
}

std::optional<MediaCommand> MediaKeyCommand(int key) {
  switch (key) {
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause: return MediaCommand::PlayPause;
    case Qt::Key_MediaPause: return MediaCommand::Pause;
    case Qt::Key_MediaStop: return MediaCommand::Stop;
    case Qt::Key_MediaNext: return MediaCommand::Next;
    case Qt::Key_MediaPrevious: return MediaCommand::Previous;
    default: return std::nullopt;
  }
}

}  // namespace zefo
