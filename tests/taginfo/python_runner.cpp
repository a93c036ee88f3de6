// SPDX-License-Identifier: GPL-3.0-or-later
#include "python_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace zefo::test {

QByteArray RunPython(const QByteArray& script, const QStringList& args) {
  // The full path comes first so that another python3 earlier on PATH is not taken; the bare name
  // is looked up on PATH.
  const QString python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                           : QStringLiteral("python3");
  QProcess process;
  process.start(python, QStringList{"-c", QString::fromUtf8(script)} + args);
  const bool done = process.waitForFinished(60000);
  // EXPECT, not ASSERT: a failure is recorded and the caller still gets what was printed.
  EXPECT_TRUE(done) << "python3 did not finish";
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

}  // namespace zefo::test
