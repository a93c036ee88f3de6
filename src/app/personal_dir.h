// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PersonalDir: the user's own Zefo folder inside the documents folder, where
// the playlist is saved at exit.

#include <QString>

namespace zefo {

// `personalFolder` + "/Zefo".
QString PersonalDirIn(const QString& personalFolder);

enum class PersonalDirOutcome { Entered, Created, Failed };

// Makes `dir` the working directory. When it is missing it is created (one
// level: its parent must exist, mode 0700) and the working directory stays
// as it was. It is used only as a folder of the user's that no one else may
// write (own_folder.h; a folder of the user's that others may write loses
// their permission): a folder, a file or a link of another user in its
// place, or a folder that cannot be made or entered, gives the "Не могу
// создать персональную папку!" box and a zefo.settings log line, and Failed:
// Zefo then has no personal folder. Temporary files of saves of the saved
// playlist that were killed are removed from a folder it uses.
PersonalDirOutcome EnterPersonalDir(const QString& dir);

}  // namespace zefo
