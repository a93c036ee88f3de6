#include "ui/player_deferred_start.h"

#include "app/handoff_sender.h"
#include "app/zefo_application.h"
#include "playlist/audio_extensions.h"
#include "playlist/playback_control.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"

#include <exception>

namespace zefo {

void LoadStartPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArray& params,
                       const QString& personalDir) {
  // The rest of the start must run whatever happens here, or the program
  // would be left without a tray icon and without a window.
  try {
    if (params.isEmpty()) {
      LoadPlaylist(model, SavedPlaylistPath(personalDir));
      return;
    }
    if (IsPlaylistParam(params))
      LoadPlaylist(model, params);
    else if (ExtAllowed(params))
      model.AddEntry(params);
    if (!model.IsEmpty()) {
      model.Select(0);
      playback.PlayFile(model.Path(0));
    }
  } catch (const std::exception& error) {
    ShowUncaughtError(error);
  }
}

}  // namespace zefo
