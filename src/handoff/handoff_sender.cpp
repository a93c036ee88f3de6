// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/handoff_sender.h"

#include "handoff/handoff_client.h"
#include "handoff/handoff_protocol.h"
#include "handoff/instance_lock.h"
#include "handoff/replace_file.h"
#include "playlist/command_line_entries.h"
#include "playlist/playlist_path.h"
#include "playlist/plf_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace zefo {

std::optional<QByteArray> PathThatDoesNotFit(const QByteArrayList& files) {
  for (const QByteArray& path : files) {
    // A playlist's own path is not written to the hand-off file, only its entries are, so it need
    // not fit on a line.
    if (ClassifyCommandLineFile(path) == CommandLineKind::Playlist) continue;
    if (!FitsPlaylistLine(path)) return path;
  }
  return std::nullopt;
}

QByteArray HandoffText(const QByteArrayList& files) {
  return EncodePlaylist(ExpandCommandLine(files, OtherFiles::All).paths).text;
}

int WriteHandoffFile(const InstancePaths& paths, const QByteArrayList& files) {
  const QByteArray handoff = QFile::encodeName(paths.handoff);
  // InstancePaths leaves this empty when there is no runtime folder. The error makes
  // TryQuickHandOff give up before it notifies anyone.
  if (handoff.isEmpty()) return ENOENT;
  // A .plf file is the hand-off file's own format; another player's list is
  // read into it.
  if (files.size() == 1 && ClassifyCommandLineFile(files.first()) == CommandLineKind::Playlist &&
      PlaylistFormatOf(files.first()) == PlaylistFormat::Plf) {
    ReplaceFileWithCopyOf(handoff, files.first(), kMaxPlaylistFileBytes);
    return 0;
  }
  return ReplaceFileWith(handoff, HandoffText(files));
}

void NotifyAndWait(const InstancePaths& paths) {
  // Without a receiver nothing is printed and the caller is not told, so TryQuickHandOff gives 0
  // for each of the four results once the file is written.
  switch (NotifyRunningInstance(QFile::encodeName(paths.socket), kHandoffReplyTimeoutMs)) {
    case NotifyResult::NoReply:
      std::fprintf(stderr, "zefo: the running player did not answer the hand-off\n");
      break;
    case NotifyResult::ForeignReceiver:
      std::fprintf(stderr, "zefo: %s belongs to another user; nothing was sent\n", qPrintable(paths.socket));
      break;
    case NotifyResult::NoReceiver:
    case NotifyResult::Replied:
      break;
  }
}

// The order matters: the checks that need no lock come first, the hand-off file is written only
// when another instance holds the lock, and the notification goes last because the receiver
// expects a complete file by then. Up to the write, returning nothing leaves the hand-off file
// untouched for the player's own start.
std::optional<int> TryQuickHandOff(const InstancePaths& paths, const QByteArrayList& files) {
  if (files.isEmpty() || PathThatDoesNotFit(files)) return std::nullopt;
  {
    // A probe only: when it takes the lock, it lets go at once for the player.
    InstanceLock probe;
    // Unavailable counts like Taken here: only HeldElsewhere shows that an instance is there to
    // receive the files.
    if (probe.Acquire(paths.lock) != InstanceLock::State::HeldElsewhere) return std::nullopt;
  }
  if (WriteHandoffFile(paths, files) != 0) return std::nullopt;
  NotifyAndWait(paths);
  return 0;
}

}  // namespace zefo
