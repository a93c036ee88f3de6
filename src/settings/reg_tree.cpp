// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/reg_tree.h"

#include <utility>

namespace zefo {
namespace {

// Holds the keys in one flat sorted map from folded path to key, so a lookup folds the path and
// searches once. Levels exist only as prefixes of the map's keys. MakeKey adds every missing
// parent and DeleteKey refuses a key that has subkeys, which together keep each key's parents
// present. Changes report whether anything happened, so that a caller can skip saving.
constexpr QChar kSep = u'\\';

// Control characters are refused because a line break in a name would split its section line in
// the text form.
bool IsValidKeyName(QStringView name) {
  if (name.isEmpty()) return false;
  for (QChar c : name) {
    if (c.unicode() < 0x20) return false;
  }
  return true;
}

}  // namespace

// The root is there from the start and DeleteKey never removes it, so looking up "" always
// succeeds.
RegTree::RegTree() { keys_.emplace(QString(), Key{}); }

std::optional<QString> RegTree::FoldedPath(const QString& path) {
  QStringView view(path);
  // Only one separator is dropped: "A\B\" is the key "A\B" and "\" is the root, but "A\\" still
  // ends in an empty name and is refused.
  if (view.endsWith(kSep)) view.chop(1);
  if (view.isEmpty()) return QString();
  for (QStringView name : view.tokenize(kSep)) {
    if (!IsValidKeyName(name)) return std::nullopt;
  }
  return view.toString().toCaseFolded();
}

const RegTree::Key* RegTree::FindKey(const QString& path) const {
  const std::optional<QString> folded = FoldedPath(path);
  if (!folded) return nullptr;
  const auto it = keys_.find(*folded);
  return it == keys_.end() ? nullptr : &it->second;
}

RegTree::Key* RegTree::FindKeyMutable(const QString& path) {
  // The cast is sound because this method is not const, so the map it points into may be changed.
  return const_cast<Key*>(std::as_const(*this).FindKey(path));
}

qsizetype RegTree::FindValueIndex(const Key& key, const QString& name) {
  for (qsizetype i = 0; i < key.values.size(); ++i) {
    if (key.values[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// The result points into the key's list, so adding or removing a value of that key may invalidate
// it.
const RegTree::Value* RegTree::FindValue(const QString& keyPath, const QString& name) const {
  const Key* key = FindKey(keyPath);
  if (key == nullptr) return nullptr;
  const qsizetype i = FindValueIndex(*key, name);
  return i < 0 ? nullptr : &key->values[i];
}

bool RegTree::HasSubkeys(const QString& path) const {
  const std::optional<QString> folded = FoldedPath(path);
  if (!folded) return false;
  // Every other key lies below the root, and none starts with a bare separator, so the prefix
  // search would not find them.
  if (folded->isEmpty()) return keys_.size() > 1;
  // The separator in the prefix keeps "ab" from passing as a subkey of "a". In sorted order the
  // first key not less than the prefix is a subkey if there is one at all.
  const QString prefix = *folded + kSep;
  const auto it = keys_.lower_bound(prefix);
  return it != keys_.end() && it->first.startsWith(prefix);
}

RegTree::Change RegTree::MakeKey(const QString& path) {
  // The whole path is checked first, so a bad name near its end leaves no half-made levels.
  if (!FoldedPath(path)) return Change::Refused;
  Change result = Change::Unchanged;
  QString folded;
  QString written;
  QStringView view(path);
  if (view.endsWith(kSep)) view.chop(1);
  if (view.isEmpty()) return result;
  for (QStringView name : view.tokenize(kSep)) {
    if (!folded.isEmpty()) folded += kSep;
    folded += name.toString().toCaseFolded();
    auto it = keys_.find(folded);
    if (it == keys_.end()) {
      const QString parent = written;
      written = parent.isEmpty() ? name.toString() : parent + kSep + name.toString();
      keys_.emplace(folded, Key{written, {}});
      result = Change::Changed;
    } else {
      // Takes over the spelling already stored: with "SOFTWARE" present, making "software\New"
      // adds the key "SOFTWARE\New", found under "software\new".
      written = it->second.path;
    }
  }
  return result;
}

RegTree::Change RegTree::SetValue(const QString& keyPath, const QString& name, const QString& text) {
  Key* key = FindKeyMutable(keyPath);
  if (key == nullptr) return Change::Refused;
  const qsizetype i = FindValueIndex(*key, name);
  if (i < 0) {
    key->values.append(Value{name, text});
    return Change::Changed;
  }
  if (key->values[i].text == text) return Change::Unchanged;
  // Only the text changes; the name keeps its first spelling and its place in the order.
  key->values[i].text = text;
  return Change::Changed;
}

RegTree::Change RegTree::DeleteValue(const QString& keyPath, const QString& name) {
  Key* key = FindKeyMutable(keyPath);
  if (key == nullptr) return Change::Refused;
  const qsizetype i = FindValueIndex(*key, name);
  // A value that is not there gives Refused, not Unchanged, so callers can tell it from a deletion
  // that worked.
  if (i < 0) return Change::Refused;
  key->values.removeAt(i);
  return Change::Changed;
}

RegTree::Change RegTree::DeleteKey(const QString& path) {
  const std::optional<QString> folded = FoldedPath(path);
  if (!folded || folded->isEmpty()) return Change::Refused;
  // Removing a key that has subkeys would leave them without a parent.
  if (!keys_.contains(*folded) || HasSubkeys(path)) return Change::Refused;
  keys_.erase(*folded);
  return Change::Changed;
}

}  // namespace zefo
