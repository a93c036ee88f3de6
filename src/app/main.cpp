/*
 * Runs the player, with message logging installed before the windows object exists.
 */
#include "main_windows.h"
#include "message_log.h"
#include "run_zefo.h"

int main(int argc, char** argv) {
  zefo::InstallMessageLogFromEnvironment();
  zefo::MainWindows windows;
  return zefo::RunZefo(argc, argv, &windows);
}
