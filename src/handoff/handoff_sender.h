// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sending side of a second start with files, without any message box,
// so that it needs Qt Core alone.

#include "handoff/instance_paths.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

namespace zefo {

// The first path other than a playlist that the hand-off file cannot hold as
// one line (a line break or Ctrl+Z in it would turn it into several
// entries); nothing when every path fits.
std::optional<QByteArray> PathThatDoesNotFit(const QByteArrayList& files);

// The hand-off file for several files, in their order, as a .plf file: an
// audio path is one line, a folder gives its audio files as a drop scans it,
// a playlist its entries (ExpandCommandLine). A playlist that cannot be read
// gives nothing.
QByteArray HandoffText(const QByteArrayList& files);

// Writes the hand-off file for `files`: one .plf playlist alone is copied (a
// failed copy is not an error: the running instance then reloads whatever
// the file holds), anything else is written as HandoffText. Returns 0 or the
// errno of the failed write.
int WriteHandoffFile(const InstancePaths& paths, const QByteArrayList& files);

// Notifies the running instance and waits, bounded, for its reply; a running
// instance that does not answer is reported on standard error.
void NotifyAndWait(const InstancePaths& paths);

// The quick road of the `zefo` command: when another instance holds the lock
// and the hand-off file could be written, notifies it and returns the exit
// code 0. Nothing otherwise: the player itself must run (and show the box of
// a failed write or of a start without files).
std::optional<int> TryQuickHandOff(const InstancePaths& paths, const QByteArrayList& files);

}  // namespace zefo
