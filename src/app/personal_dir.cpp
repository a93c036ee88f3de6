/*
 * Enters the folder or, failing that, creates it, and reports to the user only when both fail.
 */
#include "app/personal_dir.h"

#include "settings/message_box.h"

#include <QDir>

namespace zefo {

QString PersonalDirIn(const QString& personalFolder) { return personalFolder + QStringLiteral("/Zefo"); }

PersonalDirOutcome EnterPersonalDir(const QString& dir) {
  if (QDir::setCurrent(dir)) return PersonalDirOutcome::Entered;
  // mkdir also fails for a folder that exists but cannot be entered.
  if (QDir().mkdir(dir)) return PersonalDirOutcome::Created;
  ShowMessage({QStringLiteral("Не могу создать персональную папку!"), QStringLiteral("Фатальная ошибка:"),
               MessageBoxSpec::Icon::None});
  return PersonalDirOutcome::Failed;
}

}  // namespace zefo
