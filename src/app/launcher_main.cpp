// The `zefo` command. A second start with a file, the road that must be
// quick, is served here with Qt Core alone; every other start runs the player
// itself, "zefo-player" beside this program, whose libraries take some twenty
// milliseconds to load.

#include "app/handoff_sender.h"
#include "settings/paths.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
  zefo::SetCommandLine(argc, argv);
  if (const std::optional<int> exitCode = zefo::TryQuickHandOff(zefo::InstancePaths::ForUser(), zefo::JoinedParams()))
    return *exitCode;
  const QByteArray player = QFile::encodeName(zefo::ExeDir()) + "zefo-player";
  ::execv(player.constData(), argv);
  std::fprintf(stderr, "zefo: cannot start %s: %s\n", player.constData(), std::strerror(errno));
  return 1;
}
