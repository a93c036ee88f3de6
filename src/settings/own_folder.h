// SPDX-License-Identifier: GPL-3.0-or-later
// Folders of the user's own: ones that belong to the user and that no one
// else may write, so that no other user can put a file or a link in them.

#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

namespace zefo {

struct OwnFolderRule {
  // Permission bits no other user may have; a folder of the user's that
  // gives them loses them.
  mode_t closed = S_IWGRP | S_IWOTH;
  // Whether the user's own symbolic link to a folder may stand in its place.
  bool ownLinks = true;
};

struct OwnFolder {
  enum class Status { Own, Missing, Refused };
  Status status = Status::Refused;
  QByteArray reason;      // why it was refused, for the log
  bool narrowed = false;  // others lost permissions they had
};

// Checks that `path` is a folder of the effective user's that no one else
// may write (by `rule`). Missing: nothing is there. Refused: something else
// is there (a file, a folder or a link of another user, a dangling link).
OwnFolder CheckOwnFolder(const QByteArray& path, const OwnFolderRule& rule = {});

// CheckOwnFolder after making a missing folder (mode 0700, one level: its
// parent must be there). `made` says whether it was made here.
OwnFolder MakeOwnFolder(const QByteArray& path, bool* made = nullptr, const OwnFolderRule& rule = {});

}  // namespace zefo
