// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop entry's Exec line for install paths with specials in them: the
// entry keeps its lines, reads back to the path, passes desktop-file-validate
// and GIO starts the program by it; a path no entry can hold gets none.

#include "fresh_desktop.h"
#include "recorded_log.h"
#include "settings/atomic_file.h"
#include "test_env.h"
#include "file_types/default_application.h"
#include "file_types/desktop_files.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

namespace zefo::test {
namespace {

// The folders a copy of Zefo is put into, below the test's own.
const char* const kFolders[] = {
    "My Apps",                 // a blank
    "a\"b$c`d\\e",             // quoting's specials
    "100%",                    // a percent sign
    "line\nfeed",              // a line feed, written as \n
    "tab\there, cr\rthere",    // a tab and a carriage return
    "%%u %F",                  // what looks like field codes
    "Музыка",                  // not ASCII
};

QString Escaped(const QString& text) { return QString(text).replace('\n', "\\n").replace('\r', "\\r"); }

int Lines(const QByteArray& text) { return static_cast<int>(text.count('\n')); }

// Starts `entry` through GIO with `file` and waits until the program it
// starts has written what it was given into `marker`.
QByteArray LaunchedWith(const QString& entry, const QString& file, const QString& marker) {
  QProcess gio;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP"}) env.remove(name);
  env.insert("GIO_USE_VFS", "local");
  gio.setProcessEnvironment(env);
  gio.start("gio", {"launch", entry, file});
  EXPECT_TRUE(gio.waitForFinished(30000));
  EXPECT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().constData();
  for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(10)) {
    const QByteArray text = QFileInfo::exists(marker) ? ReadFile(marker) : QByteArray();
    if (text.endsWith("\nend\n")) return text;
  }
  return "the program did not start";
}

TEST(DesktopEntryExec, AnInstallPathWithSpecialsReadsBackAndStartsTheProgram) {
  const int templateLines = Lines(DesktopEntryText("/usr/bin/zefo"));
  for (const char* name : kFolders) {
    FreshDesktop desktop;
    const QString folder = desktop.Root() + "/" + QString::fromUtf8(name);
    const QString exe = folder + "/zefo";
    const QString marker = desktop.Root() + "/marker";
    QDir().mkpath(folder);
    WriteFile(exe, ("#!/bin/sh\nprintf '%s\\n' \"$@\" end > '" + marker + "'\n").toUtf8());
    ::chmod(QFile::encodeName(exe).constData(), 0755);
    const std::string what = Escaped(exe).toStdString();

    ASSERT_TRUE(FitsDesktopEntry(exe)) << what;
    const QByteArray text = DesktopEntryText(exe);
    EXPECT_EQ(Lines(text), templateLines) << what << ": one Exec line";
    EXPECT_EQ(ExecProgram(text), exe) << what;

    EnsureDesktopFiles(desktop.Dirs(), exe);
    const QString entry = desktop.Data() + "/applications/zefo.desktop";
    EXPECT_EQ(ReadFile(entry), text) << what;
    QProcess validate;
    validate.start("desktop-file-validate", {entry});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << what << ": " << validate.readAllStandardOutput().constData();
    // GIO looks for the program before it undoes the doubled percent sign,
    // and so does not start one whose path holds one.
    if (!exe.contains('%')) {
      const QString song = desktop.Root() + "/song.mp3";
      WriteFile(song, "");
      EXPECT_EQ(LaunchedWith(entry, song, marker).toStdString(), (song + "\nend\n").toStdString()) << what;
    }

    // The next starts leave the entry alone.
    const std::optional<FileIdentity> written = IdentityOf(entry);
    TidyDesktopEntry(desktop.Dirs(), exe);
    EnsureDesktopFiles(desktop.Dirs(), exe);
    const std::optional<FileIdentity> after = IdentityOf(entry);
    EXPECT_TRUE(written && after && *written == *after) << what << ": not written again";
  }
}

TEST(DesktopEntryExec, APathWithOtherControlCharactersGetsNoEntryAndOneLogLine) {
  for (const QString& folder : {QStringLiteral("bell\a"), QStringLiteral("escape\x1b[0m"), QStringLiteral("del\x7f")}) {
    FreshDesktop desktop;
    const QString exe = desktop.Root() + "/" + folder + "/zefo";
    EXPECT_FALSE(FitsDesktopEntry(exe));
    EXPECT_EQ(DesktopEntryText(exe), QByteArray());
    RecordedLog log;
    EnsureDesktopFiles(desktop.Dirs(), exe);
    EXPECT_FALSE(QFileInfo::exists(desktop.Data() + "/applications/zefo.desktop"));
    EXPECT_EQ(log.Lines().filter("zefo.desktop: no desktop entry for").size(), 1) << log.Lines().join('\n').toStdString();
  }
  // Nor a text that UTF-8 cannot hold.
  EXPECT_FALSE(FitsDesktopEntry(QStringLiteral("/opt/") + QChar(0xd800) + QStringLiteral("/zefo")));
}

}  // namespace
}  // namespace zefo::test
