// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The first playlist of a run, loaded when the splash's wait is over: the
// files named on the command line (played at once), or else the playlist
// saved at the last exit (not played).

#include <QByteArrayList>
#include <QString>

namespace zefo {

class PlaylistModel;
class PlaybackControl;

// `files` is CommandLineFiles(); empty means the program was started
// without any. One playlist replaces the list; one audio file (an allowed
// extension) or one folder's audio files are added; several files become
// one playlist in their order, a playlist or a folder among them giving its
// entries in its place and a file without an allowed extension left out
// (ExpandCommandLine). Entry 0 is then selected and played. An error while
// loading is shown and ends only the loading.
void LoadStartPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArrayList& files,
                       const QString& personalDir);

}  // namespace zefo
