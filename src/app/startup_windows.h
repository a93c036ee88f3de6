// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the start-up needs from the windows (src/ui). RunZefo calls these in
// the order of the start: RegisterPlaylistType (first run only, before the
// application object), Create, ConnectHandoff, FirstRunAssociations (first
// run only), SetPersonalDir once the personal folder has been entered or
// made (never when it is not the user's own), ShowMainWindow, the event
// loop, Destroy.

#include <QString>

namespace zefo {

class HandoffServer;

class StartupWindows {
 public:
  virtual ~StartupWindows() = default;

  // The ".plf" file type of the first run; no window or application exists yet.
  virtual void RegisterPlaylistType() = 0;
  // Creates the splash, the options window, the tag editor, the player window
  // and the segment-loop dialog, in this order; the splash is shown as soon
  // as it exists, the others stay hidden. False
  // when the audio engine does not start: its box has been shown, the windows
  // are gone without their exit steps, and the program ends at once.
  virtual bool Create() = 0;
  // Connects the player window's hand-off receiver to `server`, which lives
  // until after the event loop.
  virtual void ConnectHandoff(HandoffServer& server) = 0;
  // The audio file types of the first run, once the windows exist.
  virtual void FirstRunAssociations() = 0;
  // The user's Zefo folder, for the saved playlist; given only when it is
  // the user's own (until then, and without one, the folder is empty).
  virtual void SetPersonalDir(const QString& dir) = 0;
  // The splash, on entering the event loop (shown already when Create
  // showed it). The start-up's steps are over: the deferred start may run
  // from here on, never before, even when the splash's wait ran out while
  // a box of the start-up was open.
  virtual void ShowMainWindow() = 0;
  // Destroys the windows in the reverse order of their creation, after the
  // event loop and while the application object still exists.
  virtual void Destroy() = 0;
};

}  // namespace zefo
