// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/player_deferred_start.h"

#include "playlist/command_line_entries.h"
#include "playlist/entry_labelling.h"
#include "playlist/playback_control.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "settings/io_error.h"
#include "settings/message_box.h"

#include <utility>

namespace zefo {
namespace {

void LoadFiles(PlaylistModel& model, const QByteArrayList& files) {
  if (files.size() == 1 && ClassifyCommandLineFile(files.first()) == CommandLineKind::Playlist) {
    LoadPlaylist(model, files.first());
    return;
  }
  const CommandLineEntries found = ExpandCommandLine(files, OtherFiles::WithAllowedExtension);
  LabelledEntries labelled = LabelEntries(found.paths, model.CurrentLabeller());
  // One file or folder goes after what a hand-off during the splash's wait
  // loaded; several replace it, as one playlist does.
  if (files.size() == 1)
    model.AppendEntries(labelled.entries);
  else
    model.ReplaceEntries(std::move(labelled.entries));
  if (labelled.error) std::rethrow_exception(labelled.error);
  if (found.errorCode != 0) throw IoError(found.errorCode);
}

}  // namespace

void LoadStartPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArrayList& files,
                       const QString& personalDir) {
  // The rest of the start must run whatever happens here, or the program
  // would be left without a tray icon and without a window.
  RunGuarded([&] {
    if (files.isEmpty()) {
      // Without a personal folder there is no saved playlist to load (the
      // path says so in its own log line).
      const QString saved = SavedPlaylistPath(personalDir);
      if (!saved.isEmpty()) LoadPlaylist(model, saved);
      return;
    }
    LoadFiles(model, files);
    if (!model.IsEmpty()) {
      model.Select(0);
      playback.PlayFile(model.Path(0));
    }
  });
}

}  // namespace zefo
