// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/personal_dir.h"

#include "settings/atomic_file.h"
#include "settings/logging.h"
#include "settings/message_box.h"
#include "settings/own_folder.h"
#include "settings/paths.h"

#include <QDir>
#include <QFile>

namespace zefo {
namespace {

// Logs the exact reason, which the box leaves out, and returns Failed so that callers can refuse
// in one statement.
PersonalDirOutcome Refuse(const QString& dir, const QByteArray& reason) {
  qCWarning(LogSettings, "the personal folder %s is not used: %s", ForLog(QFile::encodeName(dir)).constData(),
            reason.constData());
  ShowMessage({QStringLiteral("Не могу создать персональную папку!"), QStringLiteral("Фатальная ошибка:"),
               MessageBoxSpec::Icon::None});
  return PersonalDirOutcome::Failed;
}

}  // namespace

QString PersonalDirIn(const QString& personalFolder) { return personalFolder + QStringLiteral("/Zefo"); }

PersonalDirOutcome EnterPersonalDir(const QString& dir) {
  const QByteArray name = QFile::encodeName(dir);
  bool made = false;
  const OwnFolder own = MakeOwnFolder(name, &made);
  // Ownership is settled before the folder is entered or anything in it is removed, so a refused
  // folder loses no files here.
  if (own.status != OwnFolder::Status::Own) return Refuse(dir, own.reason);
  if (own.narrowed)
    qCWarning(LogSettings, "others may no longer write the personal folder %s", ForLog(name).constData());
  // Only a folder that was already there is entered; for a new one `made` skips setCurrent, and
  // the working directory stays.
  if (!made && !QDir::setCurrent(dir)) return Refuse(dir, "it cannot be entered");
  RemoveStaleTemporaryFiles(name, {kSavedPlaylistName});
  return made ? PersonalDirOutcome::Created : PersonalDirOutcome::Entered;
}

}  // namespace zefo
