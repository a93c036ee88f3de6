// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers are told of a window's controls: each control's name
// and description, and the order the Tab key takes, by the controls' object names.

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace zefo {

struct AccessibleText {
  QString object;       // the control's object name
  QString name;         // empty: the control's own caption is its name
  QString description;  // how it is used, where that is not plain
};

// Gives the controls of `window` their names and descriptions. Returns the
// object names of `texts` that name no control of the window.
QStringList ApplyAccessibleTexts(QWidget& window, const QList<AccessibleText>& texts);

// Chains the controls of `window` named by `order` for the Tab key, in that
// order. Returns the names that name no control of the window.
QStringList ApplyTabOrder(QWidget& window, const QStringList& order);

}  // namespace zefo
