// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/message_box.h"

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

}  // namespace

void PrintMessage(const MessageBoxSpec& box) {
  const QString line = box.caption.isEmpty() ? box.text : box.caption + u' ' + box.text;
  std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

HeldMessages::HeldMessages() : held_(std::make_shared<std::vector<MessageBoxSpec>>()) {
  // The lambda shares ownership of the vector, because ShowMessage calls a copy of the presenter
  // that may outlive this object.
  previous_ = SetMessagePresenter([held = held_](const MessageBoxSpec& box) { held->push_back(box); });
}

HeldMessages::~HeldMessages() {
  Release([] { return false; });
}

void HeldMessages::Release(const std::function<bool()>& toStandardError) {
  // Only the first call acts, so the destructor after an explicit Release neither shows the boxes
  // again nor replaces a presenter installed since.
  if (std::exchange(released_, true)) return;
  // This must precede the loop: with the holding presenter still installed, ShowMessage would
  // append to the vector being iterated.
  SetMessagePresenter(previous_);
  for (const MessageBoxSpec& box : *held_) {
    // Asked anew before each box, so the answer can change while an earlier box is open.
    if (toStandardError()) {
      PrintMessage(box);
    } else {
      ShowMessage(box);
    }
  }
}

void ShowMessage(const MessageBoxSpec& box) {
  MessagePresenter presenter;
  {
    std::lock_guard guard(PresenterMutex());
    // Copied under the mutex but called after its release, so a presenter may itself call
    // ShowMessage or SetMessagePresenter without deadlocking.
    presenter = Presenter();
  }
  if (presenter) {
    presenter(box);
  } else {
    PrintMessage(box);
  }
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  std::lock_guard guard(PresenterMutex());
  return std::exchange(Presenter(), std::move(presenter));
}

void ShowErr(const QString& text) {
  ShowMessage({text.left(kMaxErrText), QStringLiteral("Ошибка :"), MessageBoxSpec::Icon::Warning});
}

MessageBoxSpec UncaughtErrorBox(const QString& text) {
  return {text, kApplicationTitle, MessageBoxSpec::Icon::Critical};
}

void ShowUncaughtError(const std::exception& error) {
  ShowMessage(UncaughtErrorBox(QString::fromUtf8(error.what())));
}

}  // namespace zefo
