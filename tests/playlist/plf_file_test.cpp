// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordinary_user.h"
#include "playlist/plf_file.h"
#include "small_disk.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

// Checks how playlist text is split and encoded, then how files are read and written. The parsing
// rules come as a table run in memory; the file tests use real links, pipes, sparse files, a small
// disk and a socket that breaks off. Tests of failed saves look at both the error and the disk,
// where the old list must still be whole. One test changes the signal handling and file size limit
// of the whole process, and others need root or the right to mount, and skip without it.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

struct ReadCase {
  const char* name;
  QByteArray text;
  QList<QByteArray> lines;
};

class PlfReading : public testing::TestWithParam<ReadCase> {};

TEST_P(PlfReading, SplitsLinesAsTheFormatSays) {
  const ReadCase& c = GetParam();
  // The text is parsed in one go and then fed in pieces. Both must give the same lines, even where
  // a CR and its LF arrive in separate calls.
  EXPECT_EQ(ParsePlaylistText(c.text), c.lines);
  // Fed a byte at a time, as a file read in pieces may split it anywhere.
  PlfLineReader reader;
  for (const char byte : c.text) reader.Feed(QByteArrayView(&byte, 1));
  // Finish hands over a last line that had no line end.
  EXPECT_EQ(reader.Finish(), c.lines);
}

// LF ends a line, CR is dropped wherever it stands, and byte 0x1A ends the text. A CR after the
// last line end still begins a line, so "a\r\n\r" gives "a" and an empty path, while "a\r\n\x1a"
// gives only "a". The "\x1a" literal is split from the "a" after it because the letter would
// otherwise be read as a hex digit. Text with a zero byte states its length for the same reason a
// plain literal cannot hold it.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlfReading,
    testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        ReadCase{"LfOnly", "a\nb\n", {"a", "b"}},
        ReadCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
        ReadCase{"BlankLineInTheMiddle", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        ReadCase{"TwoCrLfAtTheEnd", "a\r\n\r\n", {"a", ""}},
        ReadCase{"OnlyALineEnd", "\r\n", {""}},
        ReadCase{"LoneCrIsDropped", "a\rb\r\n", {"ab"}},
        ReadCase{"LoneCrAtTheEnd", "a\r", {"a"}},
        ReadCase{"LoneCrAfterTheLastLine", "a\r\n\r", {"a", ""}},
        ReadCase{"CrCrLf", "a\r\r\nb", {"a", "b"}},
        ReadCase{"CtrlZEndsTheText", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        ReadCase{"CtrlZAfterTheLastLine", "a\r\n\x1a", {"a"}},
        ReadCase{"CtrlZFirst", "\x1a" "a\r\n", {}},
        ReadCase{"BytesKeptAsTheyAre", QByteArray("\xc0\xff \0x\t\r\n", 8), {QByteArray("\xc0\xff \0x\t", 6)}},
        ReadCase{"BlanksNotTrimmed", " a \r\n", {" a "}}),
    [](const testing::TestParamInfo<ReadCase>& param) { return param.param.name; });

TEST(PlfWriting, EachPathFollowedByCrLf) {
  // An empty path still writes its line end, which keeps it apart from a playlist without entries,
  // which writes nothing.
  EXPECT_EQ(EncodePlaylist({"/m/a.mp3", "", "/m/b c.ogg"}).text, "/m/a.mp3\r\n\r\n/m/b c.ogg\r\n");
  EXPECT_EQ(EncodePlaylist({}).text, "");
}

TEST(PlfFile, RoundTripKeepsEveryByteAndTheOrder) {
  const QString file = test::NewTempDir("plf") + "/list.plf";
  // The list has a duplicate, an empty path, bytes that are not UTF-8, outer blanks and a line of
  // 100000 bytes. None of these may be merged, trimmed or converted.
  const QList<QByteArray> paths = {"/music/b.mp3", "", "/music/\xc0\xe1\xe2 (not UTF-8).ogg", " spaced ",
                                   "/music/b.mp3", "relative/x.wav", QByteArray(100000, 'x')};
  // The result is the number of paths left out, so 0 means that all were stored.
  EXPECT_EQ(WritePlaylistFile(file, paths), 0);
  const PlaylistFileContent read = ReadPlaylistFile(Bytes(file));
  EXPECT_TRUE(read.opened);
  EXPECT_EQ(read.errorCode, 0);
  EXPECT_EQ(read.paths, paths);
}

TEST(PlfFile, EmptyPlaylistIsAnEmptyFile) {
  const QString file = test::NewTempDir("plf") + "/empty.plf";
  test::WriteFile(file, "old content\r\n");
  WritePlaylistFile(file, {});
  EXPECT_EQ(QFileInfo(file).size(), 0);
  const PlaylistFileContent read = ReadPlaylistFile(Bytes(file));
  // The opened flag tells an empty playlist from a file that could not be read.
  EXPECT_TRUE(read.opened);
  EXPECT_TRUE(read.paths.isEmpty());
}

TEST(PlfFile, PathsTheFormatCannotHoldAreLeftOutAndCounted) {
  const QString file = test::NewTempDir("plf") + "/list.plf";
  // Each of the three would read back as something else: the LF would make two entries, the CR
  // would vanish, and 0x1A would end the list and lose "/b.mp3".
  EXPECT_EQ(WritePlaylistFile(file, {"/a.mp3", "/line\nbreak.mp3", "/cr\r.mp3", "/eot\x1a.mp3", "/b.mp3"}), 3);
  EXPECT_EQ(test::ReadFile(file), "/a.mp3\r\n/b.mp3\r\n");
}

TEST(PlfFile, WriteIntoAMissingFolderNamesTheFile) {
  const QString file = test::NewTempDir("plf") + "/missing/list.plf";
  try {
    WritePlaylistFile(file, {"/a.mp3"});
    FAIL() << "no error";
  } catch (const PlaylistWriteError& e) {
    EXPECT_EQ(e.fileName(), file);
    // Only the start is compared, as the text after the colon is the cause.
    EXPECT_TRUE(e.message().startsWith("Не удалось записать файл списка \"" + file + "\": ")) << e.what();
  }
  EXPECT_FALSE(QFile::exists(file));
}

TEST(PlfFile, WriteOverAReadOnlyFileFailsAndKeepsIt) {
  const QString dir = test::NewTempDir("plf");
  const QString file = dir + "/locked.plf";
  test::WriteFile(file, "/old.mp3\r\n");
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
  {
    // The folder stays writable: only the file says no.
    const test::AsOrdinaryUser user({dir});
    // Root may write to a read-only file, so the test proves nothing unless the change of user
    // worked. In a writable folder a save that swaps in a new file would succeed, so the mode of
    // the file itself has to be respected.
    ASSERT_TRUE(user.ok());
    EXPECT_THROW(WritePlaylistFile(file, {"/new.mp3"}), PlaylistWriteError);
  }
  EXPECT_EQ(test::ReadFile(file), "/old.mp3\r\n");
}

// A file size limit makes the write fail part-way, as a full disk would.
TEST(PlfFile, FailedWriteKeepsTheOldFileWhole) {
  const QString dir = test::NewTempDir("plf");
  const QString file = dir + "/list.plf";
  const QByteArray old = "/old/one.mp3\r\n/old/two.mp3\r\n";
  test::WriteFile(file, old);

  // By default this signal ends the process when the limit is passed. Ignored, it lets the write
  // fail with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again below. The list needs 1000 lines of
  // 41 bytes, about 41000, and breaks off well before its end.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QList<QByteArray> many(1000, QByteArray("/music/a rather long path to a file.mp3"));
  EXPECT_THROW(WritePlaylistFile(file, many), PlaylistWriteError);
  // The limit holds for the whole process and would make later tests fail if it stayed.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_EQ(test::ReadFile(file), old);
  // Hidden files are listed too, since a temporary file may begin with a dot.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"list.plf"});  // no temporary left
}

// A disk that fills up part-way through the save, and one that is full
// before it: either way the message names the lack of space, the old file
// stays whole and no temporary file is left.
TEST(PlfFile, AFullDiskIsNamedAsTheCause) {
  const QString noSpace = qt_error_string(ENOSPC);
  for (const bool fullBefore : {false, true}) {
    SCOPED_TRACE(fullBefore ? "full before" : "full part-way");
    const test::SmallDisk disk(test::NewTempDir("disk"), "16k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const QString file = disk.dir() + "/list.plf";
    test::WriteFile(file, "/old.mp3\r\n");
    // On the disk with space left, 1000 lines of 41 bytes are far more than 16k. On the full one a
    // single line is enough to fail.
    QList<QByteArray> paths(fullBefore ? 1 : 1000, QByteArray("/music/a rather long path to a file.mp3"));
    // Filled only after the old list is written, which needs room itself.
    if (fullBefore) disk.Fill();
    try {
      WritePlaylistFile(file, paths);
      ADD_FAILURE() << "the save reported success";
    } catch (const PlaylistWriteError& error) {
      EXPECT_TRUE(error.message().endsWith(noSpace)) << error.message().toStdString();
    }
    EXPECT_EQ(test::ReadFile(file), "/old.mp3\r\n");
    EXPECT_EQ(QDir(disk.dir()).entryList(QDir::Files | QDir::Hidden).filter("list"), QStringList{"list.plf"});
  }
}

TEST(PlfFile, WriteKeepsTheFilesPermissions) {
  const QString file = test::NewTempDir("plf") + "/list.plf";
  test::WriteFile(file, "");
  // A save that puts a new file in place of the old one must carry this mode over.
  ASSERT_EQ(::chmod(Bytes(file).constData(), 0640), 0);
  WritePlaylistFile(file, {"/a.mp3"});
  struct stat info {};
  ASSERT_EQ(::stat(Bytes(file).constData(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A folder others may write (a shared documents folder): another user
// replaced the playlist by a link to a file of the user's. The save replaces
// the link and leaves that file as it was; a link the user made is followed.
TEST(PlfFile, ASaveFollowsOnlyTheUsersOwnLinks) {
  const QString shared = test::NewTempDir("shared");
  const QString home = test::NewTempDir("home");
  test::WriteFile(home + "/.bashrc", "alias ls='ls -F'\n");
  test::WriteFile(home + "/kept.plf", "/old.mp3\r\n");
  test::WriteFile(shared + "/way", "");
  // With this mode and no sticky bit, any user may remove or replace names in the folder.
  ASSERT_EQ(::chmod(Bytes(shared).constData(), 0777), 0);
  ASSERT_TRUE(QFile::link(home + "/.bashrc", shared + "/default.plf"));
  ASSERT_TRUE(QFile::link(home + "/kept.plf", shared + "/mine.plf"));
  const bool otherUser = ::geteuid() == 0;
  {
    // Root plays the other user, who owns the shared folder and the first link.
    const test::AsOrdinaryUser user({home, shared + "/way", shared + "/mine.plf"});
    ASSERT_TRUE(user.ok());
    if (otherUser) {
      WritePlaylistFile(shared + "/default.plf", {"/a.mp3"});
      // The name now holds a regular file with the new list, and the link's target is untouched,
      // as the check of .bashrc below confirms.
      EXPECT_FALSE(QFileInfo(shared + "/default.plf").isSymLink());
      EXPECT_EQ(test::ReadFile(shared + "/default.plf"), "/a.mp3\r\n");
    }
    WritePlaylistFile(shared + "/mine.plf", {"/b.mp3"});
  }
  EXPECT_EQ(test::ReadFile(home + "/.bashrc"), "alias ls='ls -F'\n");
  // The user's own link stays a link, and the new text arrives in kept.plf behind it.
  EXPECT_TRUE(QFileInfo(shared + "/mine.plf").isSymLink());
  EXPECT_EQ(test::ReadFile(home + "/kept.plf"), "/b.mp3\r\n");
  // Hidden and system entries are included, so a temporary file left in either folder would show.
  const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  EXPECT_EQ(QDir(shared).entryList(all, QDir::Name), (QStringList{"default.plf", "mine.plf", "way"}));
  EXPECT_EQ(QDir(home).entryList(all, QDir::Name), (QStringList{".bashrc", "kept.plf"}));
  // Skips at the very end, so the checks on the user's own link have run even without root.
  if (!otherUser) GTEST_SKIP() << "another user's link needs root";
}

TEST(PlfFile, OnlyRegularFilesAreRead) {
  const QString dir = test::NewTempDir("plf");
  test::WriteFile(dir + "/real.plf", "/a.mp3\r\n");
  ASSERT_TRUE(QFile::link(dir + "/real.plf", dir + "/link.plf"));
  // Opening a pipe that has no writer normally waits for one, so reading this path carelessly
  // would hang the test.
  ASSERT_EQ(::mkfifo(Bytes(dir + "/pipe.plf").constData(), 0600), 0);

  EXPECT_EQ(ReadPlaylistFile(Bytes(dir + "/link.plf")).paths, QList<QByteArray>{"/a.mp3"});
  for (const QString& bad : {dir + "/missing.plf", dir, dir + "/pipe.plf", QString()}) {
    const PlaylistFileContent read = ReadPlaylistFile(Bytes(bad));
    EXPECT_FALSE(read.opened) << bad.toStdString();
    EXPECT_TRUE(read.paths.isEmpty());
  }
  // This device never reaches an end, so it has to be refused before reading.
  EXPECT_FALSE(ReadPlaylistFile("/dev/zero").opened);
}

TEST(PlfFile, AFileLargerThanAPlaylistCanBeIsNotRead) {
  const QString dir = test::NewTempDir("plf");
  // Sparse: it takes no room on the disk.
  for (const qint64 size : {kMaxPlaylistFileBytes + 1, qint64{64} << 30}) {
    QFile big(dir + "/big.plf");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file begins with a valid line, so only its size can be the reason for refusing it.
    ASSERT_TRUE(big.write("/a.mp3\r\n") > 0);
    // The sizes are one byte over the limit and 64 GiB, the latter too large for a 32-bit count.
    ASSERT_TRUE(big.resize(size));
    big.close();
    const PlaylistFileContent read = ReadPlaylistFile(Bytes(dir + "/big.plf"));
    EXPECT_FALSE(read.opened) << size;
    EXPECT_TRUE(read.paths.isEmpty());
    // The size is already refused on opening, before any content is read.
    EXPECT_EQ(OpenPlaylistFile(Bytes(dir + "/big.plf")), -1);
  }
}

// A local socket whose peer closes with data of ours unread hands over what
// it sent and then fails the next read with ECONNRESET: a read failure in the
// middle of a file.
TEST(PlfFile, ReadFailureKeepsTheEndedLinesOnly) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  // This byte is never read by the other end; without it the close would look like a normal end of
  // file.
  ASSERT_EQ(::write(ends[0], "x", 1), 1);
  const QByteArray sent = "/music/a.mp3\r\n/music/b.mp3\n/music/cut sh";
  ASSERT_EQ(::write(ends[1], sent.constData(), static_cast<size_t>(sent.size())), sent.size());
  ::close(ends[1]);

  const PlaylistFileContent read = ReadPlaylistFrom(ends[0]);
  ::close(ends[0]);
  EXPECT_EQ(read.errorCode, ECONNRESET);
  // The cut line is dropped because it may be only part of a path. At a proper end of file, a last
  // line without a line end is kept.
  EXPECT_EQ(read.paths, (QList<QByteArray>{"/music/a.mp3", "/music/b.mp3"}));
}

}  // namespace
}  // namespace zefo
