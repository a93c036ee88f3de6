// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The playlist commands of the player window, after their dialogs: the
// window passes the chosen file or folder. Entries are labelled in parallel
// and inserted with one model change; the result is that of adding them one
// by one: file order, the last added selected, and an IoError while
// labelling entry k keeps entries 0..k-1 (the last of them selected) and is
// rethrown, ending the command.
//
// Writing a playlist throws PlaylistWriteError (plf_file.h) with a message
// naming the file; the window shows it with ShowMessage, captioned "Zefo".
// Paths that a playlist file cannot hold are left out of it, and a warning
// box says how many.

#include "playlist/playback_control.h"
#include "playlist/playlist_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zefo {

// The folder last confirmed in the folder browser, for one run: the
// browser's starting folder and the folder scanned.
extern QString LastFolder;

// Replaces the playlist with the entries of a playlist file of any format
// (ReadPlaylist) and selects entry 0. A file that cannot be opened leaves
// the playlist empty, silently. Playback is not touched.
void LoadPlaylist(PlaylistModel& model, const QByteArray& path);
void LoadPlaylist(PlaylistModel& model, const QString& path);

// Saving the playlist: the paths to `file`, replacing it as a whole.
void SavePlaylist(const PlaylistModel& model, const QString& file);

// Playing a playlist file: loads the file, then plays entry 0.
void PlayPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArray& path);

// Adding a folder: LastFolder := folder, and its audio
// files are appended, the last one selected. Playback is not touched.
void AddFolder(PlaylistModel& model, const QString& folder);

// Playing a folder: LastFolder := folder, the playlist is
// replaced by the folder's audio files, and entry 0 is selected and played.
// An empty folder leaves the playlist empty and playback as it was.
void PlayFolder(PlaylistModel& model, PlaybackControl& playback, const QString& folder);

// Empties the playlist, then stops playback.
void ClearPlaylist(PlaylistModel& model, PlaybackControl& playback);

// The running instance's side of a hand-off: output volume 0, stop, load the
// hand-off file a second start wrote and play its first entry when there is one.
void ReceiveHandoff(PlaylistModel& model, PlaybackControl& playback, const QString& handoffFile);

// A file a second start or the desktop's media controls hand over, received
// as a hand-off is: a playlist (IsPlaylistPath) gives its entries, any other
// path is one audio file. Output volume 0, stop, the playlist replaced
// by that file's entries, and the first of them played.
void ReceiveFile(PlaylistModel& model, PlaybackControl& playback, const QByteArray& path);

// What a file system entry dropped on the player is to the playlist: a
// folder, a playlist file (IsPlaylistPath), an audio file (a name
// ending in one of MyExts), in any letter case; files must be regular files
// or links to them. Anything else, a missing file too, is Other.
enum class DroppedKind { Audio, Folder, Playlist, Other };
DroppedKind ClassifyDropped(const QByteArray& path);

// The paths a drop adds, in drop order: an audio file itself, a folder's
// audio files as the folder commands find them, a playlist file's lines;
// Other adds nothing. A playlist file whose reading fails ends the list
// there, with the failure's errno in errorCode (the command then reports it
// after adding what came before).
struct DroppedEntries {
  QList<QByteArray> paths;
  int errorCode = 0;
};
DroppedEntries ExpandDropped(const QList<QByteArray>& dropped);

// The playlist saved at exit and loaded at the next start: personalDir +
// "/default.plf". Without a personal folder (an empty one) there is none:
// empty, with one zefo.playlist log line, and nothing is read or written.
QString SavedPlaylistPath(const QString& personalDir);

// The save at exit: the playlist to SavedPlaylistPath(personalDir) when it is
// not empty; an empty playlist leaves the file of an earlier run alone. The
// folder must still be the user's own (own_folder.h), or the save fails.
void SavePlaylistAtExit(const PlaylistModel& model, const QString& personalDir);

}  // namespace zefo
