/*
 * Detects a first start by the missing settings key and fills that key with starting values; both
 * functions point the shared CurRoot at the current user and do not set it back.
 */
#include "app/first_run.h"

#include "settings/keys.h"
#include "settings/registry.h"

#include <utility>

namespace zefo {

bool FirstRun() {
  CurRoot = RegRoot::CurrentUser;
  return !RegKeyExists(RegKey);
}

void FirstRunDefaults(const std::function<void()>& registerPlaylistType) {
  static const std::pair<const QString*, const char*> kDefaults[] = {
      {&val::L, "100"},   {&val::T, "100"},    {&val::H, "238"},  {&val::W, "320"},  {&val::SW, "1"},
      {&val::IV, "1"},    {&val::PL, "1"},     {&val::AIPV, "222"}, {&val::AEQV, "222"}, {&val::V, "20"},
      {&val::F1, "15"},   {&val::F2, "15"},    {&val::F3, "15"},  {&val::F4, "15"},  {&val::F5, "15"},
      {&val::F6, "15"},   {&val::RT, "20"},
  };
  CurRoot = RegRoot::CurrentUser;
  MakeRegKey(RegKey);
  for (const auto& [name, text] : kDefaults) WriteRegStr(RegKey, *name, QString::fromLatin1(text));
  // Calling an empty std::function would throw, so the default argument skips this step.
  if (registerPlaylistType) registerPlaylistType();
}

}  // namespace zefo
