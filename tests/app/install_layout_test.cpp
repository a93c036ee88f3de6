// SPDX-License-Identifier: GPL-3.0-or-later
// Where the parts of an installed Zefo find one another, wherever the prefix is.

#include "handoff/install_layout.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace zefo {
namespace {

// Puts an executable stub at `path`, whose text up to the last slash is the folder made first, so
// `path` needs a slash.
void Program(const QString& path) {
  QDir().mkpath(path.left(path.lastIndexOf('/')));
  test::WriteFile(path, "#!/bin/sh\n");
  ::chmod(QFile::encodeName(path).constData(), 0755);
}

TEST(InstallLayout, InstalledPartsAreFoundRelativeToThePrefix) {
  // The space in the prefix checks that such paths come through whole.
  const QString prefix = test::NewTempDir("prefix") + "/opt/any where";
  Program(prefix + "/bin/zefo");
  Program(prefix + "/libexec/zefo/zefo-player");
  EXPECT_EQ(PlayerPath(prefix + "/bin/"), prefix + "/libexec/zefo/zefo-player");
  EXPECT_EQ(LauncherPath(prefix + "/libexec/zefo/"), prefix + "/bin/zefo");
  // The test never creates share/zefo, yet its path is expected, with a closing slash.
  EXPECT_EQ(DataDirFrom(prefix + "/libexec/zefo/"), prefix + "/share/zefo/");
}

TEST(InstallLayout, InTheBuildFolderThePartsLieSideBySide) {
  // The closing slash lets program names be appended directly; no bin or libexec is made here.
  const QString build = test::NewTempDir("build") + "/src/app/";
  Program(build + "zefo");
  Program(build + "zefo-player");
  EXPECT_EQ(PlayerPath(build), build + "zefo-player");
  EXPECT_EQ(LauncherPath(build), build + "zefo");
}

}  // namespace
}  // namespace zefo
