// SPDX-License-Identifier: GPL-3.0-or-later
// A name for screen readers on an action that shows no text: a tool bar
// button's action, which the tool bar puts into its menu for the buttons that
// do not fit, where Qt would read the action's empty text.

#pragma once

#include <QString>

class QAction;

namespace zefo {

// From now on a menu holding `action` reads it to screen readers as `name`.
void SetActionAccessibleName(QAction& action, const QString& name);

}  // namespace zefo
