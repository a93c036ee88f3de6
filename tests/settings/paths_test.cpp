// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/paths.h"
#include "settings/user_dirs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace zefo {
namespace {

// Checks the cutting of paths, the reading of the command line and the search for the personal
// folder. The parsers are given their working directory, record and home as arguments and run on
// tables of cases. The recorded command line and the personal folder depend on the process's
// working directory, its environment and real folders, so those tests set them up step by step.
TEST(Paths, FolderWithSlashCutsAfterTheLastSlash) {
  EXPECT_EQ(FolderWithSlash("/opt/zefo/bin/zefo"), "/opt/zefo/bin/");
  EXPECT_EQ(FolderWithSlash("/zefo"), "/");
  EXPECT_EQ(FolderWithSlash("zefo"), "");
  EXPECT_EQ(FolderWithSlash(""), "");
}

TEST(Paths, ExeDirIsThisExecutablesFolder) {
  EXPECT_EQ(ExePath(), QCoreApplication::applicationFilePath());
  // Qt gives the folder without a slash at the end, while ExeDir includes it.
  EXPECT_EQ(ExeDir(), QCoreApplication::applicationDirPath() + "/");
}

// The request and the files are checked in every case, since files are still collected when an
// option such as "--version" stands among them.
struct CommandLineCase {
  const char* what;
  QByteArrayList args;  // without the program's name
  CommandLine::Request request;
  QByteArrayList files;
};

TEST(Paths, EveryArgumentIsOneWholePathMadeAbsolute) {
  const QByteArray cwd = "/home/u/music";
  using R = CommandLine::Request;
  // Relative paths are joined to `cwd` and cleaned of "." and doubled slashes. A ".." is kept,
  // because after a symbolic link it may lead somewhere other than the text suggests. Paths remain
  // bytes throughout, so a name that is not valid UTF-8, like the one with \xFF, comes out
  // unchanged. Only the first "--" ends the options; "./--help" is a file because it does not
  // begin with a dash.
  const std::vector<CommandLineCase> cases = {
      {"nothing", {}, R::Files, {}},
      {"several files in order", {"/m/b.mp3", "a.ogg", "/m/c.plf"}, R::Files, {"/m/b.mp3", "/home/u/music/a.ogg", "/m/c.plf"}},
      {"a blank stays inside its path", {"My Song.mp3"}, R::Files, {"/home/u/music/My Song.mp3"}},
      {"two words are two files", {"My", "Song.mp3"}, R::Files, {"/home/u/music/My", "/home/u/music/Song.mp3"}},
      {"quotes are part of the name", {"say \"hi\".mp3"}, R::Files, {"/home/u/music/say \"hi\".mp3"}},
      {"dot components go, .. stays", {"./a//b/./c.mp3", "../x.wav"}, R::Files,
       {"/home/u/music/a/b/c.mp3", "/home/u/music/../x.wav"}},
      {"an empty argument is no file", {"", "a.mp3"}, R::Files, {"/home/u/music/a.mp3"}},
      {"bytes are kept", {"/m/\xD0\xB6\xFF.mp3"}, R::Files, {"/m/\xD0\xB6\xFF.mp3"}},
      {"help", {"--help"}, R::Help, {}},
      {"version among files", {"a.mp3", "--version"}, R::Version, {"/home/u/music/a.mp3"}},
      {"an unknown option", {"--frobnicate", "a.mp3"}, R::UnknownOption, {"/home/u/music/a.mp3"}},
      {"a file named like an option", {"./--help"}, R::Files, {"/home/u/music/--help"}},
      {"after -- everything is a file", {"--", "--help", "-x"}, R::Files,
       {"/home/u/music/--help", "/home/u/music/-x"}},
      {"a lone - is a file", {"-"}, R::Files, {"/home/u/music/-"}},
  };
  for (const CommandLineCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, cwd);
    EXPECT_EQ(line.request, c.request) << c.what;
    EXPECT_EQ(line.files, c.files) << c.what;
  }
  EXPECT_EQ(ParseCommandLine({"--bogus"}, cwd).unknownOption, "--bogus");
}

TEST(Paths, TheRecordedCommandLineIsTakenFromTheWorkingDirectoryOfItsStart) {
  const QString dir = test::NewTempDir("cwd");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir));
  const char* const argv[] = {"zefo", "song.mp3", "/abs/list.plf"};
  SetCommandLine(3, argv);
  // The working directory changes back before the files are asked for. If the path were resolved
  // only then, "song.mp3" would land in the wrong folder.
  ASSERT_TRUE(QDir::setCurrent(before));
  // The system reports the working directory with links resolved, so the expected path must be
  // resolved as well in case the temporary folder is reached through a link.
  const QByteArray real = QFile::encodeName(QFileInfo(dir).canonicalFilePath());
  EXPECT_EQ(CommandLineFiles(), QByteArrayList({real + "/song.mp3", "/abs/list.plf"}));
  const char* const none[] = {"zefo"};
  // A second call replaces the recorded files instead of adding to them.
  SetCommandLine(1, none);
  EXPECT_TRUE(CommandLineFiles().isEmpty());
}

struct UserDirsCase {
  const char* what;
  QByteArray record;
  QString expected;  // "" for "nothing recorded"
};

TEST(Paths, DocumentsFolderFromTheUserDirsRecord) {
  const QString home = "/home/u";
  // Only a quoted value that begins with "/" or "$HOME" is accepted, and the name must match in
  // full: XDG_DOCUMENTS_DIRS is another entry. Where a name occurs twice, the later line counts,
  // so A followed by B gives B.
  const std::vector<UserDirsCase> cases = {
      {"relative", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", "/home/u/Документы"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
      {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/u"},
      {"trailing slash", "XDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n", "/home/u/Docs"},
      {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/a\\\"b\"\n", "/home/u/a\"b"},
      {"among others, blanks",
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = \"$HOME/D\"\n", "/home/u/D"},
      {"last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/u/B"},
      {"relative without $HOME", "XDG_DOCUMENTS_DIR=\"Docs\"\n", ""},
      {"unquoted", "XDG_DOCUMENTS_DIR=$HOME/Docs\n", ""},
      {"other name", "XDG_DOCUMENTS_DIRS=\"/x\"\nXDG_MUSIC_DIR=\"/m\"\n", ""},
      {"commented out", "#XDG_DOCUMENTS_DIR=\"/x\"\n", ""},
  };
  for (const UserDirsCase& c : cases) {
    const QString found = UserDirFromRecord(c.record, "DOCUMENTS", home);
    // A null QString compares equal to an empty one, so "" in the table stands for nothing found.
    EXPECT_EQ(found.isNull() ? QString() : found, c.expected) << c.what;
  }
}

TEST(Paths, PersonalFolderFollowsTheRecordElseDocumentsElseHome) {
  const QString home = QDir::homePath();
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // HOME is a new empty folder for each test, so there is neither a record nor a Documents folder
  // yet. The steps below add one after the other.
  EXPECT_EQ(PersonalFolder(), home);
  ASSERT_TRUE(QDir(home).mkdir("Documents"));
  EXPECT_EQ(PersonalFolder(), home + "/Documents");
  test::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
  // The record is preferred to the existing Documents folder, and the folder it names is returned
  // although nobody has created it.
  EXPECT_EQ(PersonalFolder(), home + "/Документы");
}

}  // namespace
}  // namespace zefo
