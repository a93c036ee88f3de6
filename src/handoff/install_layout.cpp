// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/install_layout.h"

#include <QDir>
#include <QFileInfo>

namespace zefo {
namespace {

// `dir` must end in "/" because the name is appended directly. The file beside it wins only if it
// can be executed; the installed path is returned without a check that anything is there.
QString BesideElseInstalled(const QString& dir, const QString& installed, const QString& name) {
  const QString beside = dir + name;
  if (QFileInfo(beside).isExecutable()) return beside;
  return QDir::cleanPath(dir + installed + u'/' + name);
}

}  // namespace

QString LauncherPath(const QString& playerDir) {
  return BesideElseInstalled(playerDir, QStringLiteral(ZEFO_PLAYER_TO_BIN), QStringLiteral("zefo"));
}

QString PlayerPath(const QString& launcherDir) {
  return BesideElseInstalled(launcherDir, QStringLiteral(ZEFO_BIN_TO_PLAYER), QStringLiteral("zefo-player"));
}

QString DataDirFrom(const QString& playerDir) {
  // cleanPath strips a trailing "/", so it is added again afterwards.
  return QDir::cleanPath(playerDir + QStringLiteral(ZEFO_PLAYER_TO_DATA)) + u'/';
}

}  // namespace zefo
