// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

// Checks which folder RuntimeDir() answers with under different values of XDG_RUNTIME_DIR and
// XDG_STATE_HOME, and that the folder is a real directory open to its owner alone. The tests steer
// it through the environment and the disk, so both must be set up before the call. A usable
// runtime folder gives its "zefo" subfolder, an unusable one the state folder, and an empty string
// is expected once that fallback is unfit too. The mode comes from lstat, so a symlink counts as a
// link and not as the directory behind it.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode;
}

void ExpectPrivateFolder(const QString& path) {
  const mode_t mode = ModeOf(path);
  EXPECT_TRUE(S_ISDIR(mode)) << path.toStdString();
  // The mask drops the file type bits, which is why the directory check above needs the full mode.
  EXPECT_EQ(mode & 0777, 0700u) << path.toStdString();
}

// The fallback with XDG_STATE_HOME at its default.
QString StateFallback() {
  return QDir::homePath() + "/.local/state/zefo/runtime-" + QSysInfo::machineHostName();
}

TEST(RuntimeDir, IsAPrivateFolderInTheRuntimeDir) {
  const QString expected = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zefo";
  EXPECT_EQ(RuntimeDir(), expected);
  ExpectPrivateFolder(expected);
  EXPECT_EQ(RuntimeDir(), expected);  // the second call finds it
}

TEST(RuntimeDir, FallsBackWhenTheRuntimeDirIsUnusable) {
  qunsetenv("XDG_STATE_HOME");
  const QString file = test::NewTempDir("x") + "/plain-file";
  test::WriteFile(file, "x");
  // From the second round on the fallback folder already exists, so the loop covers finding it as
  // well as making it.
  for (const QByteArray& bad : {QByteArray(), QByteArray("relative/run"),
                                QFile::encodeName(test::TempRoot() + "/no-such-folder"),
                                QFile::encodeName(file)}) {
    qputenv("XDG_RUNTIME_DIR", bad);
    EXPECT_EQ(RuntimeDir(), StateFallback()) << bad.toStdString();
    ExpectPrivateFolder(StateFallback());
  }
  // Unset is not the same as set but empty, which the loop tried first.
  qunsetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_STATE_HOME");
  EXPECT_EQ(RuntimeDir(), StateFallback());
}

TEST(RuntimeDir, NarrowsAWideFolderOfOurOwn) {
  const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zefo";
  ASSERT_TRUE(QDir().mkdir(folder));
  // chmod is not cut down by the umask, as the mode of a new folder is, so the folder really
  // starts out at 0777.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  EXPECT_EQ(RuntimeDir(), folder);
  ExpectPrivateFolder(folder);
}

TEST(RuntimeDir, RefusesASymlinkInPlaceOfTheFolder) {
  qunsetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_STATE_HOME");
  const QString elsewhere = test::NewTempDir("elsewhere");
  // Only the parent is made, which leaves the last name free for the link.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(StateFallback()).path()));
  ASSERT_TRUE(QFile::link(elsewhere, StateFallback()));
  EXPECT_EQ(RuntimeDir(), "");

  // Under a runtime folder the symlinked "zefo" is passed over for the fallback.
  ASSERT_TRUE(QFile::remove(StateFallback()));
  const QString run = test::NewTempDir("run");
  ASSERT_TRUE(QFile::link(elsewhere, run + "/zefo"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
  EXPECT_EQ(RuntimeDir(), StateFallback());
  ExpectPrivateFolder(StateFallback());
}

TEST(RuntimeDir, FallbackFollowsTheStateHome) {
  qunsetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_STATE_HOME");
  // Neither "deeper" nor "state" exists yet, so the missing parents have to be made too.
  const QString state = test::NewTempDir("state") + "/deeper/state";
  qputenv("XDG_STATE_HOME", QFile::encodeName(state));
  const QString expected = state + "/zefo/runtime-" + QSysInfo::machineHostName();
  EXPECT_EQ(RuntimeDir(), expected);
  ExpectPrivateFolder(expected);
  // The folder in between must be private as well, not just the last one.
  ExpectPrivateFolder(state + "/zefo");
  qputenv("XDG_STATE_HOME", "relative/state");  // not a base folder: the default one
  EXPECT_EQ(RuntimeDir(), StateFallback());
  qunsetenv("XDG_STATE_HOME");
}

// Another user can make folders in the shared temporary folder, not in this
// user's home. Where a folder of another owner stands in the way all the
// same (root can make one), it is refused rather than used.
TEST(RuntimeDir, AnotherUsersFolderIsNeverUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  constexpr uid_t kNobody = 65534;
  qunsetenv("XDG_RUNTIME_DIR");
  qunsetenv("XDG_STATE_HOME");
  const QByteArray squatted =
      QFile::encodeName(QDir::tempPath() + "/zefo-runtime-" + QString::number(::geteuid()));
  ::mkdir(squatted.constData(), 0700);
  ASSERT_EQ(::chown(squatted.constData(), kNobody, kNobody), 0);
  EXPECT_EQ(RuntimeDir(), StateFallback()) << "the shared temporary folder plays no part";
  ::rmdir(squatted.constData());

  // The call above made this folder for the current user, so it is removed and made anew before it
  // changes hands.
  ASSERT_TRUE(QDir(StateFallback()).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(StateFallback()));
  ASSERT_EQ(::chown(QFile::encodeName(StateFallback()).constData(), kNobody, kNobody), 0);
  EXPECT_EQ(RuntimeDir(), "");
}

}  // namespace
}  // namespace zefo
