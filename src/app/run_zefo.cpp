// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_zefo.h"

#include "app/display.h"
#include "app/exit_request.h"
#include "app/first_run.h"
#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "app/personal_dir.h"
#include "app/quit_on_signals.h"
#include "app/single_instance.h"
#include "app/startup_windows.h"
#include "app/zefo_application.h"
#include "settings/paths.h"
#include "settings/registry.h"

#include <cstdio>
#include <memory>

namespace zefo {

int RunZefo(int argc, char** argv, StartupWindows* windows) {
  SetCommandLine(argc, argv);
  // Before the application object: a second start must stay light.
  if (const std::optional<int> secondInstanceExit = CheckSingleInstance()) return *secondInstanceExit;
  RemoveStoreLeftovers();
  QuitOnSignals quitOnSignals;
  if (const std::optional<QByteArray> problem = ChooseDisplayPlatform()) {
    std::fputs(problem->constData(), stderr);
    return 1;
  }

  const bool firstRun = FirstRun();
  if (firstRun) {
    FirstRunDefaults([windows] {
      if (windows != nullptr) windows->RegisterPlaylistType();
    });
  }

  ZefoApplication app(argc, argv);
  RestorePlatformChoice();
  quitOnSignals.QuitTheEventLoop();

  std::unique_ptr<HandoffServer> handoff;
  if (windows != nullptr) {
    if (!windows->Create()) return 1;
    // The socket exists only once a player window can receive the hand-off.
    handoff = std::make_unique<HandoffServer>(InstancePaths::ForUser().socket);
    windows->ConnectHandoff(*handoff);
    if (firstRun) windows->FirstRunAssociations();
  }

  // The windows know the personal folder only once it is known to be the
  // user's own; without one they neither load nor save the playlist there.
  const QString personalDir = PersonalDirIn(PersonalFolder());
  if (EnterPersonalDir(personalDir) != PersonalDirOutcome::Failed && windows != nullptr)
    windows->SetPersonalDir(personalDir);
  if (windows != nullptr) windows->ShowMainWindow();

  // An Exit, a media controls' Quit or a signal that came while a box of the
  // start-up was open ended only the box's loop; the main loop then never runs.
  const int exitCode = ExitRequested() ? 0 : app.exec();
  handoff.reset();
  if (windows != nullptr) windows->Destroy();
  return exitCode;
}

}  // namespace zefo
