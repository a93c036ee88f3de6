#include "playlist/playlist_commands.h"

#include "playlist/entry_labelling.h"
#include "playlist/folder_scan.h"
#include "playlist/plf_file.h"
#include "settings/io_error.h"
#include "settings/message_box.h"

#include <QFile>

#include <exception>
#include <utility>

namespace zefo {

QString LastFolder;

namespace {

void WarnLeftOut(const QString& file, int leftOut) {
  if (leftOut == 0) return;
  ShowMessage({QStringLiteral("Не записано в список \"%1\" путей с переводом строки в имени: %2.")
                   .arg(file)
                   .arg(leftOut),
               QStringLiteral("Zefo"), MessageBoxSpec::Icon::Warning});
}

void RethrowIfFailed(const LabelledEntries& labelled) {
  if (labelled.error) std::rethrow_exception(labelled.error);
}

// The folder scan of both folder commands: LastFolder := folder, and its
// audio files labelled.
LabelledEntries ScanFolder(const PlaylistModel& model, const QString& folder) {
  LastFolder = folder;
  return LabelEntries(ScanAudioFiles(QFile::encodeName(LastFolder)), model.CurrentLabeller());
}

}  // namespace

void LoadPlaylist(PlaylistModel& model, const QByteArray& path) {
  PlaylistFileContent content = ReadPlaylistFile(path);
  if (!content.opened) {
    model.Clear();
    return;
  }
  LabelledEntries labelled = LabelEntries(content.paths, model.CurrentLabeller());
  content.paths.clear();
  model.ReplaceEntries(std::move(labelled.entries));
  RethrowIfFailed(labelled);
  if (content.errorCode != 0) throw IoError(content.errorCode);
  if (model.Count() > 0) model.Select(0);
}

void LoadPlaylist(PlaylistModel& model, const QString& path) { LoadPlaylist(model, QFile::encodeName(path)); }

void SavePlaylist(const PlaylistModel& model, const QString& file) {
  WarnLeftOut(file, WritePlaylistFile(file, model.Paths()));
}

void PlayPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArray& path) {
  LoadPlaylist(model, path);
  if (model.Count() > 0) playback.PlayFile(model.Path(0));
}

void AddFolder(PlaylistModel& model, const QString& folder) {
  const LabelledEntries labelled = ScanFolder(model, folder);
  model.AppendEntries(labelled.entries);
  RethrowIfFailed(labelled);
}

void PlayFolder(PlaylistModel& model, PlaybackControl& playback, const QString& folder) {
  LabelledEntries labelled = ScanFolder(model, folder);
  model.ReplaceEntries(std::move(labelled.entries));
  RethrowIfFailed(labelled);
  if (model.Count() == 0) return;
  model.Select(0);
  playback.PlayFile(model.Path(0));
}

void ClearPL(PlaylistModel& model, PlaybackControl& playback) {
  model.Clear();
  playback.StopPlayback();
}

void ReceiveHandoff(PlaylistModel& model, PlaybackControl& playback, const QString& handoffFile) {
  playback.SetOutputVolume(0);
  playback.StopPlayback();
  LoadPlaylist(model, handoffFile);
  if (model.Count() > 0) playback.PlayFile(model.Path(0));
}

QString SavedPlaylistPath(const QString& personalDir) { return personalDir + QStringLiteral("/default.plf"); }

void SavePlaylistAtExit(const PlaylistModel& model, const QString& personalDir) {
  if (model.IsEmpty()) return;
  SavePlaylist(model, SavedPlaylistPath(personalDir));
}

}  // namespace zefo
