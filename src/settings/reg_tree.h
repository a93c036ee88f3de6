// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One root of the settings store held in memory: keys addressed by paths of
// "\"-separated names, matched after Unicode case folding and kept as first
// written, each with its text values in the order they were first written.

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace zefo {

class RegTree {
 public:
  struct Value {
    QString name;  // "" is the key's default value
    QString text;
  };
  struct Key {
    QString path;  // as first written; "" for the root
    QList<Value> values;
  };
  enum class Change { Refused, Unchanged, Changed };

  RegTree();

  // The case-folded form of a valid key path ("" for the root); nothing when
  // the path has an empty or unprintable name in it. One trailing "\" is allowed.
  static std::optional<QString> FoldedPath(const QString& path);

  const Key* FindKey(const QString& path) const;
  const Value* FindValue(const QString& keyPath, const QString& name) const;
  bool HasSubkeys(const QString& path) const;

  // Creates the key and every missing level above it.
  Change MakeKey(const QString& path);
  // Never creates the key.
  Change SetValue(const QString& keyPath, const QString& name, const QString& text);
  Change DeleteValue(const QString& keyPath, const QString& name);
  // Refused for the root, a missing key and a key with subkeys.
  Change DeleteKey(const QString& path);

  // Every key, the root first, parents before their subkeys.
  const std::map<QString, Key>& keys() const { return keys_; }

 private:
  Key* FindKeyMutable(const QString& path);
  static qsizetype FindValueIndex(const Key& key, const QString& name);

  std::map<QString, Key> keys_;  // by folded path
};

}  // namespace zefo
