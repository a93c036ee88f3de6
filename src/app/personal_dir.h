#pragma once

// PersonalDir: the user's own Zefo folder inside the documents folder, where
// the playlist is saved at exit.

#include <QString>

namespace zefo {

// `personalFolder` + "/Zefo".
QString PersonalDirIn(const QString& personalFolder);

enum class PersonalDirOutcome { Entered, Created, Failed };

// Makes `dir` the working directory. When it cannot be entered it is created
// (one level: its parent must exist) and the working directory stays as it
// was; when that fails too, the "Не могу создать персональную папку!" box.
PersonalDirOutcome EnterPersonalDir(const QString& dir);

}  // namespace zefo
