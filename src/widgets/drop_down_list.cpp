// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/drop_down_list.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProxyStyle>

namespace zefo {

namespace {

// Styles that open a selection-only list as a menu around the current item
// (Fusion among them) make it as tall as the screen and ignore
// maxVisibleItems; this one keeps the application's style for everything
// but that.
class ListPopupStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  auto* style = new ListPopupStyle;
  style->setParent(this);
  setStyle(style);
}

void DropDownList::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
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
