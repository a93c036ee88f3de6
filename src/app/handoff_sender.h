#pragma once

// The sending side of a second start with parameters, without any message
// box, so that it needs Qt Core alone.

#include "app/instance_paths.h"

#include <QByteArray>

#include <optional>

namespace zefo {

// True when the joined parameters name a playlist: ".PLF" in any letter case,
// anywhere in them.
bool IsPlaylistParam(const QByteArray& params);

// False for an audio path the one-line hand-off file cannot hold: a line
// break or Ctrl+Z in it would turn it into several entries.
bool HandoffLineFits(const QByteArray& params);

// Writes the hand-off file for `params`: a copy of the playlist they name
// (a failed copy is not an error: the running instance then reloads whatever
// the file holds), else `params` as its only line, ended by CR LF. Returns 0
// or the errno of the failed one-line write.
int WriteHandoffFile(const InstancePaths& paths, const QByteArray& params);

// Notifies the running instance and waits, bounded, for its reply; a running
// instance that does not answer is reported on standard error.
void NotifyAndWait(const InstancePaths& paths);

// The quick road of the `zefo` command: when another instance holds the lock
// and the hand-off file could be written, notifies it and returns the exit
// code 0. Nothing otherwise: the player itself must run (and show the box of
// a failed write or of a start without parameters).
std::optional<int> TryQuickHandOff(const InstancePaths& paths, const QByteArray& params);

}  // namespace zefo
