// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the user's read-me file "ReadMe.txt" is found.

#include <QString>

namespace zefo {

inline const QString kReadMeName = QStringLiteral("ReadMe.txt");

// The read-me beside the executable (`exeDir`, with its trailing "/") when it
// is there, else the one in `dataDir`; "" when neither exists.
QString ReadMePath(const QString& exeDir, const QString& dataDir);

// The installed layout's data folder (the read-me among them), found from
// the running executable's folder, wherever the prefix is.
QString InstalledDataDir();

}  // namespace zefo
