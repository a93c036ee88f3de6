// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/playlist_commands.h"

#include "playlist/audio_extensions.h"
#include "playlist/entry_labelling.h"
#include "playlist/folder_scan.h"
#include "playlist/playlist_path.h"
#include "playlist/playlist_reading.h"
#include "playlist/plf_file.h"
#include "settings/io_error.h"
#include "settings/logging.h"
#include "settings/message_box.h"
#include "settings/own_folder.h"
#include "settings/paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Why a file that exists or not could not be opened for reading, for the log.
QByteArray WhyNotOpened(const QByteArray& path) {
  struct stat info {};
  if (path.contains('\0')) return "the path holds a zero byte";
  if (::stat(path.constData(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (info.st_size > kMaxPlaylistFileBytes) return "larger than a playlist can be";
  if (::access(path.constData(), R_OK) != 0) return std::strerror(errno);
  return "cannot be read";
}

// The entries of a playlist file that name no file, for the log: an empty
// one or one holding a zero byte each get a line of their own, entries whose
// file does not exist one line together. A .plf file's entries are its lines.
void LogBrokenLines(const QByteArray& playlist, const QList<QByteArray>& paths) {
  const PlaylistFormat format = PlaylistFormatOf(playlist);
  const char* const entry = format == PlaylistFormat::Plf || format == PlaylistFormat::None ? "line" : "entry";
  // A long list is looked up on the labelling's threads.
  std::vector<char> absent(static_cast<std::size_t>(paths.size()));
  ForEachChunk(paths.size(), [&](qsizetype begin, qsizetype end) {
    for (qsizetype i = begin; i < end; ++i) {
      const QByteArray& path = paths[i];
      struct stat info {};
      const bool named = !path.isEmpty() && !path.contains('\0');
      absent[static_cast<std::size_t>(i)] = named && ::stat(path.constData(), &info) != 0;
    }
  });
  int missing = 0;
  qsizetype firstMissing = -1;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QByteArray& path = paths[i];
    if (path.isEmpty() || path.contains('\0')) {
      qCWarning(LogPlaylist, "%s: %s %lld names no file", ForLog(playlist).constData(), entry,
                static_cast<long long>(i + 1));
      continue;
    }
    if (absent[static_cast<std::size_t>(i)] && missing++ == 0) firstMissing = i;
  }
  if (missing == 0) return;
  qCWarning(LogPlaylist, "%s: %d %s(s) name files that do not exist, the first %s %lld: %s",
            ForLog(playlist).constData(), missing, entry, entry, static_cast<long long>(firstMissing + 1),
            ForLog(paths[firstMissing]).constData());
}

// A playlist file read for loading: a file that cannot be opened is logged.
PlaylistFileContent ReadForLoading(const QByteArray& path) {
  PlaylistFileContent content = ReadPlaylist(path);
  if (!content.opened) {
    qCWarning(LogPlaylist, "cannot open the playlist %s: %s", ForLog(path).constData(),
              WhyNotOpened(path).constData());
  } else {
    LogBrokenLines(path, content.paths);
  }
  return content;
}

// The playlist replaced by `paths`, labelled, entry 0 selected. A failure
// while labelling, or the errno of a read failure that cut `paths` short,
// keeps the entries before it, the last of them selected, and is thrown.
void ReplaceWithPaths(PlaylistModel& model, const QList<QByteArray>& paths, int readError = 0) {
  LabelledEntries labelled = LabelEntries(paths, model.CurrentLabeller());
  model.ReplaceEntries(std::move(labelled.entries));
  RethrowIfFailed(labelled);
  if (readError != 0) throw IoError(readError);
  if (model.Count() > 0) model.Select(0);
}

bool EndsWithCaseless(const QByteArray& name, const QString& suffix) {
  return name.toLower().endsWith(suffix.toLatin1());
}

// The folder scan of both folder commands: LastFolder := folder, and its
// audio files labelled.
LabelledEntries ScanFolder(const PlaylistModel& model, const QString& folder) {
  LastFolder = folder;
  return LabelEntries(ScanAudioFiles(QFile::encodeName(LastFolder)), model.CurrentLabeller());
}

}  // namespace

void LoadPlaylist(PlaylistModel& model, const QByteArray& path) {
  PlaylistFileContent content = ReadForLoading(path);
  if (!content.opened) {
    model.Clear();
    return;
  }
  ReplaceWithPaths(model, content.paths, content.errorCode);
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

void ClearPlaylist(PlaylistModel& model, PlaybackControl& playback) {
  model.Clear();
  playback.StopPlayback();
}

void ReceiveHandoff(PlaylistModel& model, PlaybackControl& playback, const QString& handoffFile) {
  playback.SetOutputVolume(0);
  playback.StopPlayback();
  LoadPlaylist(model, handoffFile);
  if (model.Count() > 0) playback.PlayFile(model.Path(0));
}

void ReceiveFile(PlaylistModel& model, PlaybackControl& playback, const QByteArray& path) {
  playback.SetOutputVolume(0);
  playback.StopPlayback();
  if (IsPlaylistPath(path))
    LoadPlaylist(model, path);
  else
    ReplaceWithPaths(model, {path});
  if (model.Count() > 0) playback.PlayFile(model.Path(0));
}

DroppedKind ClassifyDropped(const QByteArray& path) {
  struct stat info {};
  if (path.isEmpty() || path.contains('\0') || ::stat(path.constData(), &info) != 0) return DroppedKind::Other;
  if (S_ISDIR(info.st_mode)) return DroppedKind::Folder;
  if (!S_ISREG(info.st_mode)) return DroppedKind::Other;
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray name = path.mid(slash + 1);
  if (IsPlaylistPath(name)) return DroppedKind::Playlist;
  for (const QString& ext : MyExts())
    if (EndsWithCaseless(name, ext)) return DroppedKind::Audio;
  return DroppedKind::Other;
}

DroppedEntries ExpandDropped(const QList<QByteArray>& dropped) {
  DroppedEntries result;
  for (const QByteArray& path : dropped) {
    switch (ClassifyDropped(path)) {
      case DroppedKind::Audio:
        result.paths.append(path);
        break;
      case DroppedKind::Folder:
        result.paths.append(ScanNamedFolder(path));
        break;
      case DroppedKind::Playlist: {
        const PlaylistFileContent content = ReadForLoading(path);
        result.paths.append(content.paths);
        if (content.errorCode != 0) {
          result.errorCode = content.errorCode;
          return result;
        }
        break;
      }
      case DroppedKind::Other:
        break;
    }
  }
  return result;
}

QString SavedPlaylistPath(const QString& personalDir) {
  if (personalDir.isEmpty()) {
    qCWarning(LogPlaylist, "there is no personal folder: the saved playlist is neither read nor written");
    return QString();
  }
  return personalDir + u'/' + QLatin1String(kSavedPlaylistName);
}

void SavePlaylistAtExit(const PlaylistModel& model, const QString& personalDir) {
  if (model.IsEmpty()) return;
  const QString file = SavedPlaylistPath(personalDir);
  if (file.isEmpty()) return;
  // The folder was the user's own at the start; nobody else's may have
  // taken its place since. A folder that has gone fails the save below.
  const OwnFolder folder = CheckOwnFolder(QFile::encodeName(personalDir));
  if (folder.status == OwnFolder::Status::Refused)
    throw PlaylistWriteError(file, QStringLiteral("the folder is not the user's own: ") +
                                       QString::fromLocal8Bit(folder.reason));
  SavePlaylist(model, file);
}

}  // namespace zefo
