// SPDX-License-Identifier: GPL-3.0-or-later
// Applies the accessible names, descriptions and tab order of a window's controls.

#include "widgets/accessible_texts.h"

#include <QWidget>

namespace zefo {

namespace {

// findChild looks only at descendants, at any depth, so the window's own name is compared first.
QWidget* Control(QWidget& window, const QString& object) {
  if (window.objectName() == object) return &window;
  return window.findChild<QWidget*>(object);
}

}  // namespace

QStringList ApplyAccessibleTexts(QWidget& window, const QList<AccessibleText>& texts) {
  QStringList missing;
  for (const AccessibleText& text : texts) {
    QWidget* control = Control(window, text.object);
    if (control == nullptr) {
      missing.append(text.object);
      continue;
    }
    // An empty field leaves what the control already has instead of clearing it.
    if (!text.name.isEmpty()) control->setAccessibleName(text.name);
    if (!text.description.isEmpty()) control->setAccessibleDescription(text.description);
  }
  return missing;
}

QStringList ApplyTabOrder(QWidget& window, const QStringList& order) {
  QStringList missing;
  QWidget* previous = nullptr;
  for (const QString& object : order) {
    QWidget* control = Control(window, object);
    if (control == nullptr) {
      missing.append(object);
      continue;
    }
    // Each control is linked to the last one found, so a missing name does not break the chain:
    // for A, missing, C the link is A to C. The first control found has nothing before it to link
    // to.
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
  return missing;
}

}  // namespace zefo
