// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's main block.

namespace zefo {

class StartupWindows;

// Runs the player from the process start to the end of its event loop and
// returns the exit code. `windows` may be null: the loop then runs with no
// window until SIGTERM or SIGINT.
int RunZefo(int argc, char** argv, StartupWindows* windows);

}  // namespace zefo
