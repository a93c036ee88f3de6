#include "message_log.h"
#include "run_zefo.h"

int main(int argc, char** argv) {
  zefo::InstallMessageLogFromEnvironment();
  return zefo::RunZefo(argc, argv, nullptr);
}
