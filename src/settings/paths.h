// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small path and command-line helpers shared by start-up and the windows.

#include <QByteArray>
#include <QByteArrayList>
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
// The name of the playlist saved at exit in the personal folder.
inline constexpr char kSavedPlaylistName[] = "default.plf";
// The command line as Zefo takes it, Unix-style: "--help" and "--version"
// are options, "--" ends the options, any other argument that begins with
// "-" is an unknown option; every other argument is one whole path (a file
// named like an option is given as "./--help"). Paths stay byte strings, as
// the system gave them.
struct CommandLine {
  enum class Request { Files, Help, Version, UnknownOption };
  Request request = Request::Files;
  QByteArray unknownOption;
  // Absolute, in their order: a relative path is taken from `workingDir`.
  QByteArrayList files;
};
// `args` without the program's own name.
CommandLine ParseCommandLine(const QByteArrayList& args, const QByteArray& workingDir);
// The command line that SetCommandLine recorded (else the process's own),
// against the working directory of the moment it was recorded.
CommandLine RecordedCommandLine();
// Its files: the parameters of a start, in order; empty without any.
QByteArrayList CommandLineFiles();
// Records the process's arguments (argv[0] included) and the working
// directory they are relative to.
void SetCommandLine(int argc, const char* const* argv);

// The per-user runtime folder "$XDG_RUNTIME_DIR/zefo" (mode 0700), created
// when missing. Without a usable runtime folder, one only this user can
// make: "$XDG_STATE_HOME/zefo/runtime-<host>" (~/.local/state by default).
// Each level of Zefo's own must be a real folder of this user, not a
// symbolic link. Empty when none can be made.
QString RuntimeDir();

}  // namespace zefo
