#include "single_instance.h"

#include "display.h"
#include "handoff_client.h"
#include "handoff_protocol.h"
#include "instance_lock.h"
#include "io_error.h"
#include "message_box.h"
#include "paths.h"
#include "replace_file.h"
#include "zefo_application.h"

#include <QApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zefo {
namespace {

InstanceLock& HeldLock() {
  static InstanceLock lock;
  return lock;
}

// A second start has no application object; a real box needs one, made only
// on these rare roads so that the hand-off itself stays light.
void ShowBox(const MessageBoxSpec& box) {
  if (QCoreApplication::instance() != nullptr || !HasGraphicalDisplay()) {
    ShowMessage(box);
    return;
  }
  static int argc = 1;
  static char name[] = "zefo";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  app.setApplicationName(kApplicationTitle);
  ShowMessage(box);
}

}  // namespace

bool IsPlaylistParam(const QByteArray& params) { return params.toUpper().contains(".PLF"); }

std::optional<int> CheckSingleInstance() { return CheckSingleInstance(InstancePaths::ForUser(), JoinedParams()); }

std::optional<int> CheckSingleInstance(const InstancePaths& paths, const QByteArray& params) {
  InstanceLock& lock = HeldLock();
  switch (lock.Acquire(paths.lock)) {
    case InstanceLock::State::Taken:
      // Safe only now: whoever made a socket there is gone.
      ::unlink(QFile::encodeName(paths.socket).constData());
      return std::nullopt;
    case InstanceLock::State::HeldElsewhere:
      return HandOff(paths, params);
    case InstanceLock::State::Free:
    case InstanceLock::State::Unavailable:
      break;
  }
  // Without a lock there is no telling whether another instance runs; a
  // player that starts is better than one that refuses to.
  std::fprintf(stderr, "zefo: cannot take the instance lock %s: %s\n", qPrintable(paths.lock),
               std::strerror(lock.error()));
  return std::nullopt;
}

int HandOff(const InstancePaths& paths, const QByteArray& params) {
  if (params.isEmpty()) {
    ShowBox({kAlreadyRunningText, kAlreadyRunningCaption, MessageBoxSpec::Icon::Warning});
    return 0;
  }
  const QByteArray handoff = QFile::encodeName(paths.handoff);
  if (IsPlaylistParam(params)) {
    // As with the one-line file, a failed copy still notifies: the running
    // instance then reloads whatever the hand-off file holds.
    ReplaceFileWithCopyOf(handoff, params);
  } else if (const int error = handoff.isEmpty() ? ENOENT : ReplaceFileWith(handoff, params + "\r\n")) {
    ShowBox(UncaughtErrorBox(QString::fromStdString(IoError(error).what())));
    return 1;
  }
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
  return 0;
}

}  // namespace zefo
