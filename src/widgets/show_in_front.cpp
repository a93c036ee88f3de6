// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/show_in_front.h"

#include <QWidget>

namespace zefo {

// Clears only the minimised bit, so a maximised window comes back maximised.
void ShowInFront(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace zefo
