// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace zefo {

// Shows `window`, back from the task bar when it was minimised, on top of the
// other windows and active; a window already shown is raised.
void ShowInFront(QWidget& window);

}  // namespace zefo
