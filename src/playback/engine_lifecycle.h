// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The audio engine's start and shutdown, as the player window's creation and
// destruction run them.
//
// Creation: StartEngine first; when it returns false it has shown its box and
// the caller ends the process at once (exit status 1), before anything else of
// the window is set up. Later in the creation RestoreVolumeSetting (after the
// check marks) and, after the options are applied, ReadSavedVolume.
// Destruction: RestoreSavedVolume first, ShutdownEngine after the playlist
// has been saved.

namespace zefo {

class Transport;

// The playback buffer in ms for the buffer bar's position: b × 1000 / 2,
// b being the position when it lies in 1..10, else 4.
int BufferLengthMs(int bufferPosition);

// Checks the engine's version, opens the default output (16-bit stereo,
// 44100 Hz) for `window`, starts it and sets the buffer length. Shows the
// failure box and returns false when the version is not 2 or the device
// cannot be opened.
bool StartEngine(void* window, int bufferPosition);

// The volume bar takes the setting "V", held to 0..100; when that moves it, the
// output volume follows at once.
void RestoreVolumeSetting(Transport& transport);
// SavedVolume := the engine's output volume now.
void ReadSavedVolume(Transport& transport);
// The output volume := SavedVolume.
void RestoreSavedVolume(Transport& transport);
// Stops the output, frees the current stream and releases the engine.
void ShutdownEngine(Transport& transport);

}  // namespace zefo
