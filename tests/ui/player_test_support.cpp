// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_test_support.h"

#include "settings/keys.h"
#include "settings/registry.h"

namespace zefo::test {

// Fills the settings key for the tests and diverts message boxes into a list while a RecordedBoxes
// lives.
void WriteFirstRunSettings() {
  DeleteRegKey(RegKey);
  MakeRegKey(RegKey);
  const char* values[][2] = {{"L", "100"}, {"T", "100"}, {"H", "238"}, {"W", "320"}, {"SW", "1"},
                             {"IV", "1"},  {"PL", "1"},  {"AIPV", "222"}, {"AEQV", "222"}, {"V", "20"}};
  for (const auto& v : values) WriteRegStr(RegKey, QString::fromLatin1(v[0]), QString::fromLatin1(v[1]));
}

RecordedBoxes::RecordedBoxes() {
  // The lambda holds this object's address, so the destructor must reset the presenter before the
  // list goes.
  SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.append(box); });
}

RecordedBoxes::~RecordedBoxes() { SetMessagePresenter({}); }

}  // namespace zefo::test
