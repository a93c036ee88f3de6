// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/desktop_opener.h"

#include <QProcess>

#include <memory>

namespace zefo {

DesktopOpener::DesktopOpener(QObject* parent) : QObject(parent) {}

DesktopOpener::~DesktopOpener() {
  for (QProcess* opener : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    // Disconnected first: killing the process makes it report a crash, which would otherwise run
    // the failure callback during destruction.
    opener->disconnect(this);
    opener->kill();
    opener->waitForFinished();
  }
}

void DesktopOpener::Open(const QString& path, std::function<void()> failed) {
  auto* opener = new QProcess(this);
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({path});
  // Nothing is read from it; the program it starts must not write into a
  // pipe that nobody empties.
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  // Both connections below share one callback, so whichever reports first uses it up.
  auto report = std::make_shared<std::function<void()>>(std::move(failed));
  auto fail = [report] {
    if (!*report) return;
    // Moved out and cleared before the call, so a second report finds nothing to run.
    const std::function<void()> once = std::move(*report);
    *report = nullptr;
    once();
  };
  connect(opener, &QProcess::errorOccurred, this, [opener, fail](QProcess::ProcessError error) {
    // A process that failed to start emits no finished signal, so it is handled here; a crash also
    // emits finished and is reported there.
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    fail();
  });
  connect(opener, &QProcess::finished, this, [opener, fail](int exitCode, QProcess::ExitStatus status) {
    opener->deleteLater();
    if (status != QProcess::NormalExit || exitCode != 0) fail();
  });
  opener->start();
}

}  // namespace zefo
