#pragma once

// The first playlist of a run, loaded when the splash's wait is over: the
// file named on the command line (played at once), or else the playlist saved
// at the last exit (not played).

#include <QByteArray>
#include <QString>

namespace zefo {

class PlaylistModel;
class PlaybackControl;

// `params` is JoinedParams(); empty means the program was started without any.
// An error while loading is shown and ends only the loading.
void LoadStartPlaylist(PlaylistModel& model, PlaybackControl& playback, const QByteArray& params,
                       const QString& personalDir);

}  // namespace zefo
