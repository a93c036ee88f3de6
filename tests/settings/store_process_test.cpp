// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/keys.h"
#include "settings/registry.h"
#include "store_paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

namespace zefo {
namespace {

constexpr int kBound = 60000;  // ms; generous, the writers take well under a second

// The default for `env` is evaluated at each call, so it carries the variables as they stand then.
std::unique_ptr<QProcess> StartWriter(const QString& prefix, int count,
                                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(env);
  // waitForReadyRead() watches only the current read channel, and the stalled writer reports on
  // standard error.
  process->setReadChannel(QProcess::StandardError);
  process->start(QStringLiteral(ZEFO_STORE_WRITER), {prefix, QString::number(count)});
  EXPECT_TRUE(process->waitForStarted(kBound)) << process->errorString().toStdString();
  return process;
}

// The writers' temporary files beside the user's store file.
QStringList TemporaryFiles() {
  return QDir(test::StoreFolder()).entryList({".current_user.reg.??????"}, QDir::Files | QDir::Hidden);
}

// A failed ASSERT returns from this helper only; the calling test goes on.
void ExpectFinishedWell(QProcess& process) {
  ASSERT_TRUE(process.waitForFinished(kBound));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(StoreProcesses, TwoWritersAtOnceKeepAllTheirValues) {
  constexpr int kEach = 200;
  auto a = StartWriter("a", kEach);
  auto b = StartWriter("b", kEach);
  ExpectFinishedWell(*a);
  ExpectFinishedWell(*b);
  int missing = 0;
  for (int i = 0; i < kEach; ++i) {
    for (const char* prefix : {"a", "b"}) {
      // Each value equals its own index, so a lost or mixed-up write shows as a mismatch among the
      // 400 reads.
      if (ReadRegStr(RegKey, prefix + QString::number(i)) != QString::number(i)) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
}

TEST(StoreProcesses, WriterKilledBeforeItsRenameLeavesTheStoreIntact) {
  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(WriteRegStr(RegKey, "L", "100"));
  const QByteArray before = test::ReadFile(test::UserStoreFile());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ZEFO_STORE_TEST_STALL_BEFORE_RENAME", "1");
  auto writer = StartWriter("stalled", 1, env);
  QByteArray err;
  while (!err.contains("stalled before rename") && writer->waitForReadyRead(kBound)) {
    err += writer->readAllStandardError();
  }
  ASSERT_TRUE(err.contains("stalled before rename")) << err.toStdString();
  const QStringList temporary = TemporaryFiles();
  ASSERT_EQ(temporary.size(), 1) << temporary.join(' ').toStdString();
  // A start meanwhile leaves the live writer's file alone.
  RemoveStoreLeftovers();
  EXPECT_EQ(TemporaryFiles(), temporary);
  writer->kill();  // SIGKILL
  ASSERT_TRUE(writer->waitForFinished(kBound));

  EXPECT_EQ(test::ReadFile(test::UserStoreFile()), before);
  EXPECT_EQ(ReadRegStr(RegKey, "L"), "100");
  EXPECT_EQ(ReadRegStr(RegKey, "stalled0"), "");
  // The killed writer's lock went with it: the next write goes through at once.
  EXPECT_TRUE(WriteRegStr(RegKey, "T", "100"));
  EXPECT_EQ(ReadRegStr(RegKey, "T"), "100");
  EXPECT_EQ(ReadRegStr(RegKey, "L"), "100");
  // Writes go through temporary files of their own: the killed writer's
  // stays until the next start removes it.
  EXPECT_EQ(TemporaryFiles(), temporary);
  RemoveStoreLeftovers();
  EXPECT_EQ(TemporaryFiles(), QStringList());
  EXPECT_TRUE(test::ReadFile(test::UserStoreFile()).contains("\"T\"=\"100\""));
}

// A writer of an earlier version, killed, left "<file>.tmp" (such writers
// held the store's lock, which the next start takes to remove it).
TEST(StoreProcesses, TheTemporaryFileOfAnEarlierVersionGoesAtTheNextStart) {
  ASSERT_TRUE(MakeRegKey(RegKey));
  test::WriteFile(test::UserStoreFile() + ".tmp", "[HKEY_CURRENT_USER]\n");
  test::WriteFile(test::ClassesStoreFile() + ".tmp", "");
  RemoveStoreLeftovers();
  EXPECT_FALSE(QFile::exists(test::UserStoreFile() + ".tmp"));
  EXPECT_FALSE(QFile::exists(test::ClassesStoreFile() + ".tmp"));
  EXPECT_TRUE(RegKeyExists(RegKey));
}

}  // namespace
}  // namespace zefo
