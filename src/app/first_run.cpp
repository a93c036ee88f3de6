// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_run.h"

#include "settings/first_run_values.h"
#include "settings/keys.h"
#include "settings/registry.h"

namespace zefo {

bool FirstRun() {
  // CurRoot is shared state: it selects the root for the registry calls and still says CurrentUser
  // after the return.
  CurRoot = RegRoot::CurrentUser;
  return !RegKeyExists(RegKey);
}

void FirstRunDefaults(const std::function<void()>& registerPlaylistType) {
  CurRoot = RegRoot::CurrentUser;
  MakeRegKey(RegKey);
  for (const FirstRunValue& value : FirstRunValues())
    WriteRegStr(RegKey, value.name, QString::fromLatin1(value.text));
  // Calling an empty std::function would throw, hence the test.
  if (registerPlaylistType) registerPlaylistType();
}

}  // namespace zefo
