// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped zefo started (not for the first time) in the test's XDG
// folders, where a user entry of an earlier run sits beside an installed
// one: what the start leaves of the user's entry.

#include "fresh_desktop.h"
#include "test_env.h"
#include "file_types/default_application.h"
#include "file_types/desktop_files.h"
#include "settings/keys.h"
#include "settings/registry.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

namespace zefo::test {
namespace {

const QString kShippedZefo = QStringLiteral(ZEFO_BINARY_DIR "/src/app/zefo");

struct StartCase {
  const char* what;
  bool installed;      // an installed entry starts the shipped zefo
  QString userStarts;  // the program of the user's entry: "build", "gone" or "this"
  const char* left;    // what the start leaves: "none", "as it was" or "this"
};

class StartWithUserEntry : public ::testing::TestWithParam<StartCase> {};

// Runs the shipped zefo until its windows are made (the hand-off socket is
// there once they are), then ends it.
void StartAndEnd() {
  QProcess zefo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  zefo.setProcessEnvironment(env);
  zefo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  zefo.start(kShippedZefo, {});
  ASSERT_TRUE(zefo.waitForStarted(30000));
  const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zefo/handoff.socket";
  const QDeadlineTimer deadline(60000);
  while (!QFileInfo::exists(socket) && zefo.state() == QProcess::Running && !deadline.hasExpired())
    zefo.waitForFinished(20);
  EXPECT_TRUE(QFileInfo::exists(socket)) << "the player did not get as far as its windows";
  ::kill(static_cast<pid_t>(zefo.processId()), SIGTERM);
  EXPECT_TRUE(zefo.waitForFinished(30000));
  EXPECT_EQ(zefo.exitStatus(), QProcess::NormalExit);
}

TEST_P(StartWithUserEntry, LeavesNoEntryThatHidesTheInstalledZefoOrStartsNothing) {
  const StartCase& c = GetParam();
  FreshDesktop desktop;
  // Not a first start: the start does no registration of its own.
  MakeRegKey(RegKey);
  const QString installed = desktop.SystemData() + "/applications/zefo.desktop";
  if (c.installed) WriteFile(installed, DesktopEntryText(kShippedZefo));
  const QString build = desktop.Root() + "/build/run/zefo";
  QDir().mkpath(desktop.Root() + "/build/run");
  QDir().mkpath(desktop.Data() + "/applications");
  WriteFile(build, "#!/bin/sh\nexit 0\n");
  ::chmod(QFile::encodeName(build).constData(), 0755);
  const QString program = c.userStarts == "build" ? build
                          : c.userStarts == "gone" ? desktop.Root() + "/gone/zefo"
                                                   : kShippedZefo;
  const QString user = desktop.Data() + "/applications/zefo.desktop";
  const QByteArray before = DesktopEntryText(program);
  WriteFile(user, before);

  StartAndEnd();

  const std::string left = !QFileInfo::exists(user)                        ? "none"
                           : ReadFile(user) == before                      ? "as it was"
                           : ReadFile(user) == DesktopEntryText(kShippedZefo) ? "this"
                                                                            : "something else";
  EXPECT_EQ(left, c.left) << c.what;
  EXPECT_EQ(ExecProgram(ReadFile(FindDesktopEntry(desktop.Dirs(), "zefo.desktop"))),
            c.userStarts == "build" && !c.installed ? build : kShippedZefo)
      << c.what << ": the entry the desktop finds";
}

INSTANTIATE_TEST_SUITE_P(
    DesktopEntry, StartWithUserEntry,
    ::testing::Values(
        StartCase{"a build folder's entry beside the installed one", true, "build", "none"},
        StartCase{"an entry whose program is gone beside the installed one", true, "gone", "none"},
        StartCase{"an entry whose program is gone, nothing installed", false, "gone", "this"},
        StartCase{"an entry of this Zefo's own beside the installed one", true, "this", "as it was"},
        StartCase{"a build folder's entry, nothing installed", false, "build", "as it was"}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
}  // namespace zefo::test
