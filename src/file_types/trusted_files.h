// SPDX-License-Identifier: GPL-3.0-or-later
// Writing among the desktop's files (the user's mimeapps.list, Zefo's desktop
// entry, MIME package and icon) only where no other user can have a hand in
// what is written, or where.

#pragma once

#include "settings/atomic_file.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zefo {

// The file that writing `path` replaces: `path` itself, or the file that the
// symbolic links there lead to (a user's dotfiles). Nothing when another
// user could have placed a link on the way or could change a folder there:
//  - every name on the way, links included, lies in a folder that only this
//    user (or root) may write, or in a sticky folder and is this user's own;
//  - the folder the file goes into is one that only this user (or root) may
//    write: owned by one of them, and writable by no other, nor by a group
//    anyone else belongs to.
// Folders that are missing stand for the nearest one that is there. The file,
// when it is there, must be a regular file. Each refused path is said once,
// in one zefo.desktop log line.
std::optional<QString> TrustedTarget(const QString& path);

// Replaces the file `target` (as TrustedTarget gives it) as a whole: its
// missing folders are made (mode 0700), the path is checked again, and the
// bytes go to a temporary file of this call's own beside it, made with the
// permissions `options` give and renamed over it (ReplaceWholeFile); what
// an earlier writer of the file that was killed left is removed first, once
// a run. False when any of this fails; a folder that is not trusted is said
// in the log.
bool ReplaceTrustedFile(const QString& target, const QByteArray& bytes, const ReplaceOptions& options);

// Removes the name `path` (a symbolic link, not what it leads to) when
// TrustedTarget accepts it.
bool RemoveTrustedFile(const QString& path);

}  // namespace zefo
