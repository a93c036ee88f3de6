// SPDX-License-Identifier: GPL-3.0-or-later
// store_writer PREFIX COUNT: writes COUNT values PREFIX0..PREFIX<COUNT-1>,
// each holding its number, under the settings key. Exits 1 on the first
// refused write. With ZEFO_STORE_TEST_STALL_BEFORE_RENAME set, the first
// write stops for good between its temporary file and the rename, so that a
// test can kill the writer at the worst moment.

#include "settings/atomic_file.h"
#include "settings/keys.h"
#include "settings/registry.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void StallForever() {
  std::fputs("zefo store: stalled before rename\n", stderr);
  std::fflush(stderr);
  for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zefo_store_writer PREFIX COUNT\n", stderr);
    return 2;
  }
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  const int count = std::atoi(argv[2]);
  const char* stall = std::getenv("ZEFO_STORE_TEST_STALL_BEFORE_RENAME");
  if (stall != nullptr && *stall != '\0') zefo::SetBeforeRenameHook(StallForever);
  if (!zefo::MakeRegKey(zefo::RegKey)) return 1;
  for (int i = 0; i < count; ++i) {
    if (!zefo::WriteRegStr(zefo::RegKey, prefix + QString::number(i), QString::number(i))) return 1;
  }
  return 0;
}
