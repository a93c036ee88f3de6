// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// xdg-user-dirs' record of the user's folders ($XDG_CONFIG_HOME/user-dirs.dirs).

#include <QByteArray>
#include <QString>

namespace zefo {

// The folder `contents` gives for XDG_<name>_DIR (the last such line wins),
// with "$HOME/..." put under `home`; a null text when there is none. Lines of
// another form are skipped, as xdg-user-dirs itself does.
QString UserDirFromRecord(const QByteArray& contents, const QByteArray& name, const QString& home);

}  // namespace zefo
