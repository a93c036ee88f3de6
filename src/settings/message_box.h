#pragma once

// Every message box Zefo shows goes through ShowMessage. The windows' layer
// installs the presenter that really shows boxes; tests install their own.

#include <QString>

#include <functional>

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

// The tag editor's warning box: caption "Ошибка :", warning icon, OK.
void ShowErr(const QString& text);

}  // namespace zefo
