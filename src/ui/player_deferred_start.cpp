#include "ui/player_deferred_start.h"

#include "playlist/audio_extensions.h"
#include "playlist/entry_labelling.h"
#include "playlist/playback_control.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_path.h"
#include "playlist/plf_file.h"
#include "settings/io_error.h"
#include "settings/message_box.h"

#include <utility>

namespace zefo {
namespace {

void LoadFiles(PlaylistModel& model, const QByteArrayList& files) {
  if (files.size() == 1) {
    if (IsPlaylistPath(files.first()))
      LoadPlaylist(model, files.first());
    else if (ExtAllowed(files.first()))
      model.AddEntry(files.first());
    return;
  }
  QList<QByteArray> paths;
  int readError = 0;
  for (const QByteArray& file : files) {
    if (IsPlaylistPath(file)) {
      PlaylistFileContent content = ReadPlaylistFile(file);
      paths += content.paths;
      if (readError == 0) readError = content.errorCode;
    } else if (ExtAllowed(file)) {
      paths.append(file);
    }
  }
  LabelledEntries labelled = LabelEntries(paths, model.CurrentLabeller());
  model.ReplaceEntries(std::move(labelled.entries));
  if (labelled.error) std::rethrow_exception(labelled.error);
  if (readError != 0) throw IoError(readError);
}

}  // namespace

void LoadStartPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArrayList& files,
                       const QString& personalDir) {
  // The rest of the start must run whatever happens here, or the program
  // would be left without a tray icon and without a window.
  RunGuarded([&] {
    if (files.isEmpty()) {
      LoadPlaylist(model, SavedPlaylistPath(personalDir));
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
