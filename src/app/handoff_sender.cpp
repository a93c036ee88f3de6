/*
 * Hands a second start's parameters to the running instance in two steps: the hand-off file is
 * written first, then the socket notification tells the other side to read it. TryQuickHandOff
 * joins the steps behind a probe of the instance lock, and gives nothing back while the caller
 * must still start the player.
 */
#include "app/handoff_sender.h"

#include "app/handoff_client.h"
#include "app/handoff_protocol.h"
#include "app/instance_lock.h"
#include "app/replace_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace zefo {

bool IsPlaylistParam(const QByteArray& params) { return params.toUpper().contains(".PLF"); }

bool HandoffLineFits(const QByteArray& params) {
  // "a\nb.mp3" is refused, but "a\nb.plf" passes, because a playlist is copied and its name never
  // becomes a line of the file.
  return IsPlaylistParam(params) || !(params.contains('\r') || params.contains('\n') || params.contains('\x1a'));
}

int WriteHandoffFile(const InstancePaths& paths, const QByteArray& params) {
  const QByteArray handoff = QFile::encodeName(paths.handoff);
  if (handoff.isEmpty()) return ENOENT;
  if (IsPlaylistParam(params)) {
    ReplaceFileWithCopyOf(handoff, params);
    return 0;
  }
  return ReplaceFileWith(handoff, params + "\r\n");
}

void NotifyAndWait(const InstancePaths& paths) {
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

std::optional<int> TryQuickHandOff(const InstancePaths& paths, const QByteArray& params) {
  if (params.isEmpty() || !HandoffLineFits(params)) return std::nullopt;
  {
    // A probe only: when it takes the lock, it lets go at once for the player.
    InstanceLock probe;
    if (probe.Acquire(paths.lock) != InstanceLock::State::HeldElsewhere) return std::nullopt;
  }
  if (WriteHandoffFile(paths, params) != 0) return std::nullopt;
  // The outcome changes only what is printed: with the file written, the exit code is 0 even after
  // a timeout.
  NotifyAndWait(paths);
  return 0;
}

}  // namespace zefo
