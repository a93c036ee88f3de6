// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files that killed writers left: removed, while any that a live
// writer holds stays, on real folders with planted files.

#include "ordinary_user.h"
#include "recorded_log.h"
#include "settings/atomic_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::test {
namespace {

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(TemporaryFiles, OnlyTheUnlockedTemporaryFilesOfTheNamedFilesGo) {
  const QString dir = NewTempDir("stale");
  const QStringList kept{
      "default.plf",         "default.plf.Ab12Cd",  ".default.plf.Ab12C",  ".default.plf.Ab-2Cd",
      ".default.plf.Ab12Cde", ".other.plf.Ab12Cd",  ".default.plfxAb12Cd",
  };
  for (const QString& name : kept) WriteFile(dir + '/' + name, "kept");
  WriteFile(dir + "/.default.plf.Stale1", QByteArray(2 << 20, 'x'));
  WriteFile(dir + "/.default.plf.stale2", "");
  WriteFile(dir + "/.current_user.reg.X1y2Z3", "[HKEY_CURRENT_USER]\n");
  // A writer at work holds its file locked.
  WriteFile(dir + "/.default.plf.Writer", "being written");
  const int writer = ::open(Bytes(dir + "/.default.plf.Writer").constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  ASSERT_TRUE(QDir().mkdir(dir + "/.default.plf.Folder"));
  WriteFile(dir + "/target", "target");
  ASSERT_TRUE(QFile::link(dir + "/target", dir + "/.default.plf.Linked"));

  const RecordedLog log;
  EXPECT_EQ(RemoveStaleTemporaryFiles(Bytes(dir), {"default.plf", "current_user.reg"}), 3);
  ::close(writer);
  QStringList left = kept;
  left << ".default.plf.Folder" << ".default.plf.Linked" << ".default.plf.Writer" << "target";
  left.sort();
  EXPECT_EQ(Entries(dir), left);
  EXPECT_EQ(ReadFile(dir + "/target"), "target");
  EXPECT_EQ(log.Lines(), QStringList{"zefo.settings: removed 3 temporary file(s) that interrupted saves left in " + dir});
  EXPECT_EQ(RemoveStaleTemporaryFiles(Bytes(dir), {"default.plf"}), 1) << "the writer's, now that it is gone";
  EXPECT_EQ(RemoveStaleTemporaryFiles(Bytes(dir + "/missing"), {"default.plf"}), 0);
}

// A file of another user's named as a temporary file stays: root plays the
// other user, the test runs as "nobody".
TEST(TemporaryFiles, AnotherUsersFileStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
  const QString dir = NewTempDir("stale");
  WriteFile(dir + "/.default.plf.Theirs", "theirs");
  WriteFile(dir + "/.default.plf.Mine00", "mine");
  ASSERT_EQ(::chmod(Bytes(dir).constData(), 0777), 0);
  const AsOrdinaryUser user({dir + "/.default.plf.Mine00"});
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(RemoveStaleTemporaryFiles(Bytes(dir), {"default.plf"}), 1);
  EXPECT_EQ(Entries(dir), QStringList{".default.plf.Theirs"});
}

QString g_tidiedFolder;
int g_tidied = -1;

void TidyTheFolder() { g_tidied = RemoveStaleTemporaryFiles(Bytes(g_tidiedFolder), {"list.plf"}); }

// A start that tidies the folder in the middle of a save, just before its
// rename: the save's own temporary file is not taken, and the save ends well.
TEST(TemporaryFiles, ASaveUnderWayKeepsItsTemporaryFile) {
  g_tidiedFolder = NewTempDir("stale");
  WriteFile(g_tidiedFolder + "/.list.plf.Killed", "killed");
  SetBeforeRenameHook(TidyTheFolder);
  const int error = ReplaceWholeFile(Bytes(g_tidiedFolder + "/list.plf"),
                                     [](int fd) { return WriteAll(fd, "/a.mp3\r\n", 8); });
  SetBeforeRenameHook(nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(g_tidied, 1);
  EXPECT_EQ(Entries(g_tidiedFolder), QStringList{"list.plf"});
  EXPECT_EQ(ReadFile(g_tidiedFolder + "/list.plf"), "/a.mp3\r\n");
}

}  // namespace
}  // namespace zefo::test
