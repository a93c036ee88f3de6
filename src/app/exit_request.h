// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program from a command: the Exit commands, the media controls'
// Quit, SIGTERM and SIGINT.

#pragma once

namespace zefo {

// Ends every event loop that runs (QCoreApplication::exit(0), which also ends
// a dialog's or a box's loop) and keeps the request, so that one that comes
// while a box of the start-up is open ends the program too instead of being
// forgotten once the main loop begins.
void ExitProgram();

// Whether ExitProgram was called.
bool ExitRequested();

}  // namespace zefo
