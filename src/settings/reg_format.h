// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text form of one root of the settings store, close to a .reg export:
//
//   ; comment
//   [SOFTWARE\Quarvel\Zefo]
//   "name"="text"
//   @="the key's default value"
//
// UTF-8; in quoted texts \\, \", \r, \n and \0 stand for themselves.

#include "settings/reg_tree.h"

#include <QByteArray>
#include <QString>


namespace zefo {

QByteArray FormatRegTree(const RegTree& tree, const QString& rootName);
struct ParsedRegTree {
  RegTree tree;
  // Some lines were not of this form (or not valid UTF-8) and were left out;
  // every other key and value was read.
  bool damaged = false;
};

ParsedRegTree ParseRegTree(const QByteArray& bytes);

}  // namespace zefo
