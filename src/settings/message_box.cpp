#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <mutex>
#include <utility>

namespace zefo {
namespace {

// The longest text a ShowErr box carries.
constexpr qsizetype kMaxErrText = 4095;

std::mutex& PresenterMutex() {
  static std::mutex mutex;
  return mutex;
}

MessagePresenter& Presenter() {
  static MessagePresenter presenter;
  return presenter;
}

QMessageBox::Icon ToQtIcon(MessageBoxSpec::Icon icon) {
  switch (icon) {
    case MessageBoxSpec::Icon::Information: return QMessageBox::Information;
    case MessageBoxSpec::Icon::Warning: return QMessageBox::Warning;
    case MessageBoxSpec::Icon::Critical: return QMessageBox::Critical;
    case MessageBoxSpec::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

void ShowDefault(const MessageBoxSpec& box) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QMessageBox message(ToQtIcon(box.icon), box.caption, box.text, QMessageBox::Ok,
                        QApplication::activeWindow());
    message.exec();
    return;
  }
  const QString line = box.caption.isEmpty() ? box.text : box.caption + u' ' + box.text;
  std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

}  // namespace

void ShowMessage(const MessageBoxSpec& box) {
  MessagePresenter presenter;
  {
    std::lock_guard guard(PresenterMutex());
    presenter = Presenter();
  }
  if (presenter) {
    presenter(box);
  } else {
    ShowDefault(box);
  }
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  std::lock_guard guard(PresenterMutex());
  return std::exchange(Presenter(), std::move(presenter));
}

void ShowErr(const QString& text) {
  ShowMessage({text.left(kMaxErrText), QStringLiteral("Ошибка :"), MessageBoxSpec::Icon::Warning});
}

}  // namespace zefo
