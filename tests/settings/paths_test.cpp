#include "settings/paths.h"
#include "settings/user_dirs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace zefo {
namespace {

TEST(Paths, FolderWithSlashCutsAfterTheLastSlash) {
  EXPECT_EQ(FolderWithSlash("/opt/zefo/bin/zefo"), "/opt/zefo/bin/");
  EXPECT_EQ(FolderWithSlash("/zefo"), "/");
  EXPECT_EQ(FolderWithSlash("zefo"), "");
  EXPECT_EQ(FolderWithSlash(""), "");
}

TEST(Paths, ExeDirIsThisExecutablesFolder) {
  EXPECT_EQ(ExePath(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(ExeDir(), QCoreApplication::applicationDirPath() + "/");
}

struct JoinCase {
  std::vector<const char*> args;  // argv[0] first
  QByteArray joined;
};

TEST(Paths, JoinedParams) {
  const std::vector<JoinCase> cases = {
      {{"zefo"}, ""},
      {{"zefo", "one", "two", "three"}, "one two three"},
      {{"zefo", "/music/My Song.mp3"}, "/music/My Song.mp3"},
      {{"zefo", "/music/My", "Song.mp3"}, "/music/My Song.mp3"},
      {{"zefo", "\"/music/a.mp3\""}, "/music/a.mp3"},
      {{"zefo", "say \"hi\"", "x"}, "say hi x"},
      {{"zefo", "", "a"}, "a"},          // nothing before "a", so no blank
      {{"zefo", "a", "", "b"}, "a  b"},  // the empty one still gets its blank
      {{"zefo", "\"", "a"}, " a"},       // the quote counted before it went
      {{"zefo", "/m/\xD0\xB6\xFF.mp3"}, "/m/\xD0\xB6\xFF.mp3"},  // bytes kept
  };
  for (const JoinCase& c : cases) {
    SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(JoinedParams(), c.joined) << c.joined.toStdString();
  }
}

struct UserDirsCase {
  const char* what;
  QByteArray record;
  QString expected;  // "" for "nothing recorded"
};

TEST(Paths, DocumentsFolderFromTheUserDirsRecord) {
  const QString home = "/home/u";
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
    EXPECT_EQ(found.isNull() ? QString() : found, c.expected) << c.what;
  }
}

TEST(Paths, PersonalFolderFollowsTheRecordElseDocumentsElseHome) {
  const QString home = QDir::homePath();
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  EXPECT_EQ(PersonalFolder(), home);
  ASSERT_TRUE(QDir(home).mkdir("Documents"));
  EXPECT_EQ(PersonalFolder(), home + "/Documents");
  test::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
  EXPECT_EQ(PersonalFolder(), home + "/Документы");
}

}  // namespace
}  // namespace zefo
