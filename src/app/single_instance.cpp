// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include "app/display.h"
#include "handoff/handoff_sender.h"
#include "handoff/instance_lock.h"
#include "app/zefo_application.h"
#include "settings/atomic_file.h"
#include "settings/io_error.h"
#include "settings/message_box.h"
#include "settings/paths.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zefo {
namespace {

InstanceLock& HeldLock() {
  static InstanceLock lock;
  return lock;
}

// A second start has no application object; its boxes get one of their own,
// made only on these rare roads so that the hand-off itself stays light. The
// application object is what shows a box as a window; without a display the
// box is its line on standard error.
void ShowBox(const MessageBoxSpec& box) {
  if (QCoreApplication::instance() != nullptr || ChooseDisplayPlatform()) {
    ShowMessage(box);
    return;
  }
  static int argc = 1;
  static char name[] = "zefo";
  static char* argv[] = {name, nullptr};
  ZefoApplication app(argc, argv);
  RestorePlatformChoice();
  ShowMessage(box);
}

}  // namespace

std::optional<int> CheckSingleInstance() {
  return CheckSingleInstance(InstancePaths::ForUser(), CommandLineFiles());
}

std::optional<int> CheckSingleInstance(const InstancePaths& paths, const QByteArrayList& files) {
  InstanceLock& lock = HeldLock();
  switch (lock.Acquire(paths.lock)) {
    case InstanceLock::State::Taken: {
      // Safe only now: whoever made a socket there is gone.
      ::unlink(QFile::encodeName(paths.socket).constData());
      // A second start writing a hand-off file now holds it locked.
      const QByteArray handoff = QFile::encodeName(paths.handoff);
      const qsizetype slash = handoff.lastIndexOf('/');
      if (slash > 0) RemoveStaleTemporaryFiles(handoff.left(slash), {handoff.mid(slash + 1)});
      return std::nullopt;
    }
    case InstanceLock::State::HeldElsewhere:
      return HandOff(paths, files);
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

int HandOff(const InstancePaths& paths, const QByteArrayList& files) {
  if (files.isEmpty()) {
    ShowBox({kAlreadyRunningText, kAlreadyRunningCaption, MessageBoxSpec::Icon::Warning});
    return 0;
  }
  if (const std::optional<QByteArray> path = PathThatDoesNotFit(files)) {
    ShowBox({QStringLiteral("Не могу передать проигрывателю путь с переводом строки:\n") +
                 QString::fromLocal8Bit(*path),
             kApplicationTitle, MessageBoxSpec::Icon::Warning});
    return 1;
  }
  if (const int error = WriteHandoffFile(paths, files)) {
    ShowBox(UncaughtErrorBox(QString::fromStdString(IoError(error).what())));
    return 1;
  }
  NotifyAndWait(paths);
  return 0;
}

}  // namespace zefo
