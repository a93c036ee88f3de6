// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player without a display: the playlist with its labeller, the
// stepwise import of many paths, the info line and the transport. The
// program builds one where it is assembled; the windows, the tray, the
// media controls, the media keys and the hand-off all work on it.

#include "playback/transport.h"
#include "playlist/entry_import.h"
#include "playlist/playlist_model.h"
#include "taginfo/info_line.h"

#include <QObject>

namespace zefo {

class PlayerCore : public QObject {
  Q_OBJECT

 public:
  // The playlist labels its entries with EntryLabeller (tags and the
  // engine's exact durations).
  explicit PlayerCore(QObject* parent = nullptr);
  ~PlayerCore() override;

  PlaylistModel& Playlist() { return playlist_; }
  InfoLine& Info() { return infoLine_; }
  Transport& Playback() { return transport_; }
  EntryImport& Import() { return import_; }

  // The audio engine's start and shutdown around the player's life. Start
  // shows the failure box and returns false when no output opens; `window`
  // is the native window the engine's device belongs to (may be null).
  bool StartEngine(void* window, int bufferPosition);
  void ShutdownEngine();

 private:
  PlaylistModel playlist_;
  InfoLine infoLine_;
  Transport transport_;
  EntryImport import_;
};

}  // namespace zefo
