#pragma once

// Small path and command-line helpers shared by start-up and the windows.

#include <QByteArray>
#include <QString>

namespace zefo {

// The executable's folder with a trailing "/".
QString ExeDir();
// The folder part of `path` up to and with its last "/"; "" when it has none.
QString FolderWithSlash(const QString& path);
// The executable's full path.
QString ExePath();
// The user's documents folder (xdg-user-dirs' XDG_DOCUMENTS_DIR, else
// ~/Documents when it exists, else the home folder).
QString PersonalFolder();
// The command-line parameters 1..n joined with single blanks, every double
// quote removed. Paths stay byte strings, as the system gave them.
// Reads the arguments recorded by SetCommandLine.
QByteArray JoinedParams();
// Records the process's arguments (argv[0] included) for JoinedParams.
void SetCommandLine(int argc, const char* const* argv);
// The per-user runtime folder "$XDG_RUNTIME_DIR/zefo" (mode 0700), created
// when missing. Without a usable runtime folder, one only this user can
// make: "$XDG_STATE_HOME/zefo/runtime-<host>" (~/.local/state by default).
// Each level of Zefo's own must be a real folder of this user, not a
// symbolic link. Empty when none can be made.
QString RuntimeDir();

}  // namespace zefo
