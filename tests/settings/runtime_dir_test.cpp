#include "settings/paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

mode_t ModeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode;
}

void ExpectPrivateFolder(const QString& path) {
  const mode_t mode = ModeOf(path);
  EXPECT_TRUE(S_ISDIR(mode)) << path.toStdString();
  EXPECT_EQ(mode & 0777, 0700u) << path.toStdString();
}

QString TempFallback() { return QDir::tempPath() + "/zefo-runtime-" + QString::number(::geteuid()); }

TEST(RuntimeDir, IsAPrivateFolderInTheRuntimeDir) {
  const QString expected = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zefo";
  EXPECT_EQ(RuntimeDir(), expected);
  ExpectPrivateFolder(expected);
  EXPECT_EQ(RuntimeDir(), expected);  // the second call finds it
}

TEST(RuntimeDir, FallsBackWhenTheRuntimeDirIsUnusable) {
  const QString file = test::NewTempDir("x") + "/plain-file";
  test::WriteFile(file, "x");
  for (const QByteArray& bad : {QByteArray(), QByteArray("relative/run"),
                                QFile::encodeName(test::TempRoot() + "/no-such-folder"),
                                QFile::encodeName(file)}) {
    qputenv("XDG_RUNTIME_DIR", bad);
    EXPECT_EQ(RuntimeDir(), TempFallback()) << bad.toStdString();
    ExpectPrivateFolder(TempFallback());
  }
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(RuntimeDir(), TempFallback());
}

TEST(RuntimeDir, NarrowsAWideFolderOfOurOwn) {
  const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zefo";
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  EXPECT_EQ(RuntimeDir(), folder);
  ExpectPrivateFolder(folder);
}

TEST(RuntimeDir, RefusesASymlinkInPlaceOfTheFolder) {
  qunsetenv("XDG_RUNTIME_DIR");
  const QString elsewhere = test::NewTempDir("elsewhere");
  ASSERT_TRUE(QFile::link(elsewhere, TempFallback()));
  EXPECT_EQ(RuntimeDir(), "");

  // Under a runtime folder the symlinked "zefo" is passed over for the fallback.
  ASSERT_TRUE(QFile::remove(TempFallback()));
  const QString run = test::NewTempDir("run");
  ASSERT_TRUE(QFile::link(elsewhere, run + "/zefo"));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
  EXPECT_EQ(RuntimeDir(), TempFallback());
  ExpectPrivateFolder(TempFallback());
}

}  // namespace
}  // namespace zefo
