// SPDX-License-Identifier: GPL-3.0-or-later
// The `zefo` command. It answers --help and --version itself; a second
// start with files, the road that must be quick, is served here with Qt Core
// alone; every other start runs the player itself, "zefo-player" (beside
// this program, or in the installed layout's libexec folder), whose
// libraries take some twenty milliseconds to load.

#include "handoff/handoff_sender.h"
#include "handoff/install_layout.h"
#include "settings/paths.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "Usage: zefo [FILE]...\n"
    "Zefo, a music player: plays MP3, MP2, MP1, Ogg Vorbis, WAV, FLAC and Opus\n"
    "files, its own playlists (.plf) and those of other players (.m3u, .m3u8,\n"
    ".pls). Several files are played as one playlist, in order, a folder with\n"
    "the audio files in it; when Zefo already runs, they are handed over to it.\n"
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of options: what follows are files\n"
    "\n"
    "A file whose name begins with \"-\" is given as ./-name.\n";

constexpr char kLicence[] =
    "Copyright (C) 2026 Zefo maintainers\n"
    "License GPLv3+: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

int main(int argc, char** argv) {
  zefo::SetCommandLine(argc, argv);
  const zefo::CommandLine line = zefo::RecordedCommandLine();
  switch (line.request) {
    case zefo::CommandLine::Request::Help:
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case zefo::CommandLine::Request::Version:
      std::printf("zefo %s\n%s", ZEFO_VERSION, kLicence);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case zefo::CommandLine::Request::UnknownOption:
      std::fprintf(stderr, "zefo: unknown option %s\nTry 'zefo --help'.\n", line.unknownOption.constData());
      return 2;
    case zefo::CommandLine::Request::Files:
      break;
  }
  if (const std::optional<int> exitCode = zefo::TryQuickHandOff(zefo::InstancePaths::ForUser(), line.files))
    return *exitCode;
  const QByteArray player = QFile::encodeName(zefo::PlayerPath(zefo::ExeDir()));
  ::execv(player.constData(), argv);
  std::fprintf(stderr, "zefo: cannot start %s: %s\n", player.constData(), std::strerror(errno));
  return 1;
}
