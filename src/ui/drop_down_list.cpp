/*
 * A combo box without text entry that opens its list when a printable character is typed and
 * passes that key on to the list.
 */
#include "ui/drop_down_list.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace zefo {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) { setEditable(false); }

void DropDownList::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Shift is not in the mask, so capital letters count as typed, while a space keeps its usual
  // effect.
  const bool typed = !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
                     (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
  if (!typed) {
    QComboBox::keyPressEvent(event);
    return;
  }
  showPopup();
  // The open list searches by the typed letters itself.
  QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), text);
  QCoreApplication::sendEvent(view(), &forwarded);
}

}  // namespace zefo
