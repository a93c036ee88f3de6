// SPDX-License-Identifier: GPL-3.0-or-later
// The first-run values and the mending of a damaged user store.
#include "settings/first_run_values.h"

#include "settings/keys.h"
#include "settings/logging.h"
#include "settings/reg_tree.h"

#include <QStringList>

#include <array>

namespace zefo {

// Holds the table of first-run values and fills the gaps of a recovered settings tree from it:
// MendRecoveredSettings walks the table in order, adds each value whose name the tree lacks, and
// names the added ones in a single warning.
std::span<const FirstRunValue> FirstRunValues() {
  // Static because the returned span only points into it; each entry's name is likewise a
  // reference to the val:: string, not a copy.
  static const std::array<FirstRunValue, 17> kValues{{
      {val::L, "100"},   {val::T, "100"},    {val::H, "238"},  {val::W, "320"},  {val::SW, "1"},
      {val::IV, "1"},    {val::PL, "1"},     {val::AIPV, "222"}, {val::AEQV, "222"}, {val::V, "20"},
      {val::F1, "15"},   {val::F2, "15"},    {val::F3, "15"},  {val::F4, "15"},  {val::F5, "15"},
      {val::F6, "15"},   {val::RT, "20"},
  }};
  return kValues;
}

void MendRecoveredSettings(RegTree& tree) {
  if (tree.FindKey(RegKey) == nullptr) return;
  QStringList restored;
  for (const FirstRunValue& value : FirstRunValues()) {
    if (tree.FindValue(RegKey, value.name) != nullptr) continue;
    tree.SetValue(RegKey, value.name, QString::fromLatin1(value.text));
    restored.append(value.name);
  }
  if (restored.isEmpty()) return;
  qCWarning(LogSettings, "the damaged settings file lost %s; written again with their first-run values",
            qUtf8Printable(restored.join(QStringLiteral(", "))));
}

}  // namespace zefo
