// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zefo's settings store: a registry of the Windows shape kept in text files.
// Two roots, key paths separated by "\" and matched without regard to letter
// case (stored as first written), text values, and "" as a key's default value.
// None of these functions throws; each reports success as a boolean or
// yields an empty text. A change that cannot be saved (a full disk) is said
// once, in the log and in a box (RegStore::Modify), and the old file stays.

#include <QString>

#include <cstdint>

namespace zefo {

enum class RegRoot : std::uint32_t {
  ClassesRoot = 0x80000000u,  // file types
  CurrentUser = 0x80000001u,  // the user's settings
};

// The root every function below works under. Rests at CurrentUser; only the
// file-type operations switch it to ClassesRoot, and back within one call.
extern RegRoot CurRoot;

// The longest text these functions read or write.
inline constexpr int kMaxRegText = 2002;

QString ReadRegStr(const QString& key, const QString& name);
bool WriteRegStr(const QString& key, const QString& name, const QString& text);
bool MakeRegKey(const QString& key);
bool RegKeyExists(const QString& key);
bool DeleteRegValue(const QString& key, const QString& name);
bool DeleteRegKey(const QString& key);

// Removes what writers of both roots' files left when they were killed
// (RegStore::RemoveLeftovers).
void RemoveStoreLeftovers();

}  // namespace zefo
