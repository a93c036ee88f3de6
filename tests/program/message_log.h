// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For tests of the whole program: when ZEFO_MESSAGE_LOG names a file, every
// message box is appended to it as one line "icon<TAB>caption<TAB>text"
// (icon: None, Information, Warning or Critical; a line break in the text is
// written as "\n") instead of being shown.

#include "settings/message_box.h"

#include <QByteArray>
#include <QString>

namespace zefo::test {

QByteArray MessageLogLine(const MessageBoxSpec& box);
// Installs the logging presenter when ZEFO_MESSAGE_LOG is set; true then.
bool InstallMessageLogFromEnvironment();

}  // namespace zefo::test
