/*
 * Turns a box description into a modal Qt box and blocks in a nested event loop until the user
 * closes it.
 */
#include "app/message_box_presenter.h"

#include <QApplication>
#include <QMessageBox>

namespace zefo {
namespace {

QMessageBox::Icon ToQtIcon(MessageBoxSpec::Icon icon) {
  switch (icon) {
    case MessageBoxSpec::Icon::Information: return QMessageBox::Information;
    case MessageBoxSpec::Icon::Warning: return QMessageBox::Warning;
    case MessageBoxSpec::Icon::Critical: return QMessageBox::Critical;
    case MessageBoxSpec::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void ShowQtMessageBox(const MessageBoxSpec& box) {
  // With no active window the parent is null and the box stands alone.
  QMessageBox message(ToQtIcon(box.icon), box.caption, box.text, QMessageBox::Ok, QApplication::activeWindow());
  message.exec();
}

}  // namespace zefo
