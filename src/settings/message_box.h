#pragma once

// Every message box Zefo shows goes through ShowMessage, so that the boxes can
// be checked in tests without a display: a test installs its own presenter.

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

// Shows the box modally (a QMessageBox when a QApplication exists, else one
// line on standard error) unless a presenter is installed.
void ShowMessage(const MessageBoxSpec& box);

// Installs `presenter` in place of the default; an empty one restores it.
// Returns the previous presenter.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// The tag editor's warning box: caption "Ошибка :", warning icon, OK.
void ShowErr(const QString& text);

}  // namespace zefo
