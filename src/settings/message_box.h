// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every message box Zefo shows goes through ShowMessage. The windows' layer
// installs the presenter that really shows boxes; tests install their own.

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zefo {

struct MessageBoxSpec {
  enum class Icon { None, Information, Warning, Critical };
  QString text;
  QString caption;
  Icon icon = Icon::None;
};

using MessagePresenter = std::function<void(const MessageBoxSpec&)>;

// Hands the box to the installed presenter, which returns once the user has
// closed it. Without one the box is written as one line to standard error.
void ShowMessage(const MessageBoxSpec& box);

// Installs `presenter`; an empty one restores the standard error line.
// Returns the previous presenter.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// The box as one line on standard error, whatever presenter is installed.
void PrintMessage(const MessageBoxSpec& box);

// Holds back every box shown while it lives, so that steps which must all
// run (the exit's saves) run before anyone has to close a box.
class HeldMessages {
 public:
  HeldMessages();
  // Releases what is still held, as Release(false) would.
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // Puts the presenter back and hands it the held boxes in order; each goes
  // to standard error instead once `toStandardError` says so.
  void Release(const std::function<bool()>& toStandardError);

 private:
  MessagePresenter previous_;
  std::shared_ptr<std::vector<MessageBoxSpec>> held_;
  bool released_ = false;
};

// The tag editor's warning box: caption "Ошибка :", warning icon, OK.
void ShowErr(const QString& text);

inline const QString kApplicationTitle = QStringLiteral("Zefo");

// The box for an error that ended a command: captioned with the application
// title, carrying the error's text ("I/O error N" for an IoError).
MessageBoxSpec UncaughtErrorBox(const QString& text);
void ShowUncaughtError(const std::exception& error);

// Runs `command` where a command starts (a menu item, a timer tick, a
// hand-off, a dialog button): an error that ends it is shown in the error
// box and the program goes on. Nothing is thrown on through Qt's signal and
// event dispatch, which does not allow it.
template <typename Command>
void RunGuarded(Command&& command) noexcept {
  try {
    std::forward<Command>(command)();
  } catch (const std::exception& error) {
    ShowUncaughtError(error);
  } catch (...) {
    ShowMessage(UncaughtErrorBox(QStringLiteral("Unknown error")));
  }
}

}  // namespace zefo
