// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The single-instance rule: one running player per user. The first instance
// holds the instance lock for its whole life; a later start hands its command
// line over to it and ends.

#include "handoff/instance_paths.h"

#include <QByteArrayList>

#include <optional>

namespace zefo {

// The warning of a second start without parameters.
inline const QString kAlreadyRunningText = QStringLiteral("\"Zefo\" уже запущен. Смотрите на трей!");
inline const QString kAlreadyRunningCaption = QStringLiteral("Ошибка запуска проигрывателя:");

// In the first instance: takes the instance lock (held until the process
// ends), removes a socket left by an earlier instance and the temporary
// files of hand-offs that were killed, and returns nothing.
// In a second instance: performs the hand-off of CommandLineFiles() and returns
// the exit code the process ends with. Touches no setting, makes no window
// but a message box, and needs no application object.
std::optional<int> CheckSingleInstance();
std::optional<int> CheckSingleInstance(const InstancePaths& paths, const QByteArrayList& files);

// A second start's hand-off: writes the hand-off file, notifies the running
// instance and waits for its reply (bounded). Returns the exit code: 0, or 1
// when a path cannot be one line of the hand-off file or the file could not
// be written (then nothing is sent).
int HandOff(const InstancePaths& paths, const QByteArrayList& files);

}  // namespace zefo
