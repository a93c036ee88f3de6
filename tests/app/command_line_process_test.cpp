// SPDX-License-Identifier: GPL-3.0-or-later
// The zefo command as Linux users meet it: options, relative paths, and
// starts without a usable display.

#include "app/handoff_server.h"
#include "handoff/instance_lock.h"
#include "handoff/instance_paths.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace zefo::test {
namespace {

// Runs the zefo command as a separate process and checks its exit code, its output and what it
// hands to a player that is already running. The hand-over tests first set up a FakeFirstInstance
// for the same user folders, then start the command and compare the instance's seen list with the
// expected bytes, one path to a CR LF line. That list grows from start to start, so tests with
// several cases clear it before each run. The other tests have no first instance and look at the
// answers and errors the command prints itself.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
  const UserFolders user = UserFolders::Make("help");
  const Ended help = RunToEnd(WithoutDisplay(user), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: zefo [FILE]...\n")) << help.out.constData();
  EXPECT_EQ(help.err, "");
  const Ended version = RunToEnd(WithoutDisplay(user), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.startsWith("zefo " ZEFO_VERSION "\n")) << version.out.constData();
  EXPECT_TRUE(version.out.contains("\nLicense GPLv3+: GNU GPL version 3 or later")) << version.out.constData();
  EXPECT_EQ(version.err, "");
  EXPECT_FALSE(QDir(user.config + "/zefo").exists()) << "an answer touches no setting";

  // A wrong option ends with 2, apart from the 1 of a display that cannot be reached. Standard
  // output stays empty, so a pipe reading it gets no error text.
  const Ended unknown = RunToEnd(WithoutDisplay(user), {"--frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "zefo: unknown option --frobnicate\nTry 'zefo --help'.\n");
}

TEST(CommandLine, ADeadDisplayIsOneLineAndExitCode1) {
  const UserFolders user = UserFolders::Make("deaddisplay");
  struct Case {
    const char* display;
    const char* wayland;
    const char* line;
  };
  for (const Case& c : {Case{":987", nullptr, "zefo: cannot connect to the X display :987\n"},
                        Case{nullptr, "wayland-dead-987", "zefo: cannot connect to the Wayland display wayland-dead-987\n"},
                        Case{":987", "wayland-dead-987",
                             "zefo: cannot connect to the X display :987 or the Wayland display wayland-dead-987\n"}}) {
    // Built anew for each case, so a display set by one does not leak into the next.
    QProcessEnvironment env = WithoutDisplay(user);
    if (c.display != nullptr) env.insert("DISPLAY", c.display);
    if (c.wayland != nullptr) env.insert("WAYLAND_DISPLAY", c.wayland);
    const Ended run = RunToEnd(env, {});
    EXPECT_EQ(run.exitCode, 1) << c.line << " (-1 is an abort)";
    // Compared whole: a further line, such as one from Qt about its platform plugin, would fail
    // here too.
    EXPECT_EQ(run.err, c.line);
  }
  QProcessEnvironment named = WithoutDisplay(user);
  named.insert("DISPLAY", ":987");
  named.insert("QT_QPA_PLATFORM", "xcb");
  // Only the exit code is checked here, not the wording.
  EXPECT_EQ(RunToEnd(named, {}).exitCode, 1) << "a named platform that cannot start is no abort either";
  EXPECT_FALSE(QFile::exists(user.StoreFile())) << "nothing is written when the player cannot run";
}

TEST(CommandLine, ARelativePathIsMadeAbsoluteByTheStartingProcess) {
  const UserFolders user = UserFolders::Make("relative");
  FakeFirstInstance running(user);
  const QString elsewhere = NewTempDir("elsewhere");
  QDir().mkpath(elsewhere + "/sub");
  // The working directory a process reads back has its symbolic links resolved, so a temporary
  // folder reached through a link would not compare equal without canonicalPath.
  const QByteArray where = QFile::encodeName(QDir(elsewhere).canonicalPath());
  // "./--help" is a path because it does not start with a dash, and "-dash.ogg" is one because it
  // follows "--".
  const Ended run = RunToEnd(WithoutDisplay(user), {"sub/../song.mp3", "./--help", "--", "-dash.ogg"}, elsewhere);
  EXPECT_EQ(run.exitCode, 0) << run.err.constData();
  // The leading "./" goes but "sub/.." stays: striking it out by text would name another file if
  // sub were a symbolic link.
  EXPECT_EQ(running.seen, QList<QByteArray>{where + "/sub/../song.mp3\r\n" + where + "/--help\r\n" + where +
                                            "/-dash.ogg\r\n"});
}

TEST(CommandLine, AFileInAFolderNamedLikeAPlaylistIsHandedOverAsItself) {
  const UserFolders user = UserFolders::Make("plfdir");
  FakeFirstInstance running(user);
  const QString music = NewTempDir("music");
  QDir().mkpath(music + "/old.plf");
  WriteFile(music + "/old.plf/song.wav", MonoWav(8000, 800));
  const QByteArray song = QFile::encodeName(music + "/old.plf/song.wav");
  // A playlist given alone is copied byte for byte, so the first case would hand over WAV data if
  // the folder's name counted. The second names the file twice and expects two lines: duplicates
  // are kept.
  for (const QStringList& args : {QStringList{music + "/old.plf/song.wav"},
                                  QStringList{music + "/old.plf/song.wav", music + "/old.plf/song.wav"}}) {
    running.seen.clear();
    const Ended run = RunToEnd(WithoutDisplay(user), args);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray expected = args.size() == 1 ? song + "\r\n" : song + "\r\n" + song + "\r\n";
    EXPECT_EQ(running.seen, QList<QByteArray>{expected}) << "the WAV's own bytes were taken for a playlist";
  }
}

TEST(CommandLine, AFolderIsHandedOverAsItsAudioFiles) {
  const UserFolders user = UserFolders::Make("folder");
  FakeFirstInstance running(user);
  const QString album = NewTempDir("album") + "/Album";
  // A folder with an audio file's name, which must not be listed as a file.
  QDir().mkpath(album + "/Sub.mp3");
  // Each file holds just "x", so the choice rests on names, not content. The picture and the
  // hidden file are left out, and A.mp3 comes before b.ogg although it is written after it.
  for (const char* name : {"b.ogg", "A.mp3", "cover.jpg", ".hidden.mp3"}) WriteFile(album + "/" + name, "x");
  const QByteArray a = QFile::encodeName(album);
  // The first case's trailing slash must not show up doubled in the entries. In the second the
  // folder's files stand where the folder was named, after the file before it.
  const struct {
    QStringList args;
    QByteArray handedOver;
  } cases[] = {
      {{album + "/"}, a + "/A.mp3\r\n" + a + "/b.ogg\r\n"},
      {{"/music/first.mp3", album}, "/music/first.mp3\r\n" + a + "/A.mp3\r\n" + a + "/b.ogg\r\n"},
  };
  for (const auto& c : cases) {
    running.seen.clear();
    const Ended run = RunToEnd(WithoutDisplay(user), c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(running.seen, QList<QByteArray>{c.handedOver}) << c.args.join(' ').toStdString();
  }
}

TEST(CommandLine, APipeOrADeviceNamedLikeAPlaylistIsLeftOutAtOnce) {
  const UserFolders user = UserFolders::Make("pipe");
  FakeFirstInstance running(user);
  const QString dir = NewTempDir("lists");
  // Nothing writes to this pipe, so an ordinary blocking open for reading would never return.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.plf").constData(), 0600), 0);
  // Opens at once but never comes to an end, so reading it whole would not finish.
  ASSERT_TRUE(QFile::link("/dev/zero", dir + "/zero.plf"));
  // Sparse, and a byte past the 256 MiB the player reads of a playlist.
  QFile big(dir + "/big.plf");
  // The size becomes 268435457 bytes. The valid first line would turn up as /big/a.mp3 if the
  // start of the file were read after all.
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.write("/big/a.mp3\r\n") > 0 &&
              big.resize((qint64{256} << 20) + 1));
  big.close();
  WriteFile(dir + "/good.plf", "/music/b.mp3\r\n");
  // Among several arguments an unusable playlist is skipped and the rest still goes over, here
  // a.mp3 and the entry of good.plf.
  const struct {
    QStringList args;
    QByteArray handedOver;
  } cases[] = {
      {{"/music/a.mp3", dir + "/pipe.plf", dir + "/zero.plf", dir + "/big.plf", dir + "/good.plf"},
       "/music/a.mp3\r\n/music/b.mp3\r\n"},
      // One playlist alone is copied; what cannot be copied leaves the
      // hand-off file as it was.
      {{dir + "/pipe.plf"}, "OLD\r\n"},
      {{dir + "/zero.plf"}, "OLD\r\n"},
      {{dir + "/big.plf"}, "OLD\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // Written again before each run, because the first case replaces it. A later "OLD" in seen
    // then shows that the file was left alone.
    WriteFile(running.paths.handoff, "OLD\r\n");
    running.seen.clear();
    // A pipe that blocked the reading would hold the second start past the wait.
    const Ended run = RunToEnd(WithoutDisplay(user), c.args);
    // A playlist that cannot be used is no failure of the start: it ends with 0 and the first
    // instance is still notified once.
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(running.seen, QList<QByteArray>{c.handedOver});
    EXPECT_TRUE(QFileInfo(running.paths.handoff).size() < 1024) << "the hand-off file grew";
  }
}

TEST(CommandLine, AListOfAnotherPlayerIsHandedOverAsItsEntries) {
  const UserFolders user = UserFolders::Make("m3u");
  FakeFirstInstance running(user);
  const QString dir = NewTempDir("lists");
  const QByteArray d = QFile::encodeName(dir);
  // Lines starting with # give no entry, a relative path is taken from the list's own folder, and
  // the file URL is decoded, so "two%20b.ogg" becomes "two b.ogg".
  WriteFile(dir + "/road.m3u8", "#EXTM3U\n#EXTINF:1,One\nsub/one.mp3\nfile:///music/two%20b.ogg\n");
  // The numbers set the order, not the lines: File1 is handed over before File2. The http entry is
  // dropped, and the upper-case ending still counts.
  WriteFile(dir + "/radio.PLS", "[playlist]\nFile2=/music/b.mp3\nFile1=a.mp3\nFile3=http://radio.example/\n");
  const struct {
    QStringList args;
    QByteArray handedOver;
  } cases[] = {
      {{dir + "/road.m3u8"}, d + "/sub/one.mp3\r\n/music/two b.ogg\r\n"},
      {{dir + "/radio.PLS", "/music/c.wav"}, d + "/a.mp3\r\n/music/b.mp3\r\n/music/c.wav\r\n"},
  };
  for (const auto& c : cases) {
    running.seen.clear();
    const Ended run = RunToEnd(WithoutDisplay(user), c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(running.seen, QList<QByteArray>{c.handedOver}) << c.args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace zefo::test
