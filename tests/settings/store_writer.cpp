// store_writer PREFIX COUNT: writes COUNT values PREFIX0..PREFIX<COUNT-1>,
// each holding its number, under the settings key. Exits 1 on the first
// refused write.

#include "settings/keys.h"
#include "settings/registry.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zefo_store_writer PREFIX COUNT\n", stderr);
    return 2;
  }
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  const int count = std::atoi(argv[2]);
  if (!zefo::MakeRegKey(zefo::RegKey)) return 1;
  for (int i = 0; i < count; ++i) {
    if (!zefo::WriteRegStr(zefo::RegKey, prefix + QString::number(i), QString::number(i))) return 1;
  }
  return 0;
}
