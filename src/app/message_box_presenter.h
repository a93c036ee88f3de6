#pragma once

// The message box presenter of the running player: a modal QMessageBox owned
// by the active window, with an OK button.

#include "settings/message_box.h"

namespace zefo {

void ShowQtMessageBox(const MessageBoxSpec& box);

}  // namespace zefo
