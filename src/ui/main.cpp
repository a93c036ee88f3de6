// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_zefo.h"
#include "ui/main_windows.h"

// The windows outlive RunZefo, which gets only a pointer to them.
int main(int argc, char** argv) {
  zefo::MainWindows windows;
  return zefo::RunZefo(argc, argv, &windows);
}
