// SPDX-License-Identifier: GPL-3.0-or-later
// Folders of the user's own on real folders and links, with the test
// process as an ordinary user and root as the other user.

#include "ordinary_user.h"
#include "settings/own_folder.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cctype>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::test {
namespace {

// Builds folders, files and links on disk, then checks how CheckOwnFolder and MakeOwnFolder judge
// them and which permissions are left. In the table of cases, `make` creates the entries first and
// lists in `mine` those meant for the ordinary user; the check runs once AsOrdinaryUser has taken
// that list. The single tests cover the stricter rule and the making of a folder.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// The mask keeps the sticky bit along with the permissions. ::stat follows links, so for a link
// this is the mode of the folder it leads to. A path that cannot be examined gives 0.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(Bytes(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct FolderCase {
  // This text also becomes the name of the test, with every character but letters and digits
  // turned into "_", so two cases must still differ after that.
  const char* what;
  // Makes "place" in `base`; `mine` holds what the test user owns.
  std::function<void(const QString& base, QStringList& mine)> make;
  OwnFolder::Status status;
  // Whether the check is expected to take permissions away from the folder.
  bool narrowed = false;
  mode_t modeAfter = 0;    // of "place", when it is a folder of the user's
  bool otherUser = false;  // something of another user's is there
};

void Folder(const QString& path, mode_t mode) {
  ASSERT_TRUE(QDir().mkdir(path));
  // mkdir is subject to the umask, so the exact mode has to be set afterwards.
  ASSERT_EQ(::chmod(Bytes(path).constData(), mode), 0);
}

const FolderCase kCases[] = {
    {"missing", [](const QString&, QStringList&) {}, OwnFolder::Status::Missing},
    {"the user's, private",
     [](const QString& base, QStringList& mine) {
       Folder(base + "/place", 0700);
       mine << base + "/place";
     },
     OwnFolder::Status::Own, false, 0700},
    {"the user's, writable by everyone",
     [](const QString& base, QStringList& mine) {
       // Only the write permission of group and others is taken away: 0777 without 0022 leaves
       // 0755.
       Folder(base + "/place", 0777);
       mine << base + "/place";
     },
     OwnFolder::Status::Own, true, 0755},
    {"the user's, writable by its group, sticky",
     [](const QString& base, QStringList& mine) {
       // 01770 without 0022 leaves 01750, so the sticky bit survives the narrowing.
       Folder(base + "/place", 01770);
       mine << base + "/place";
     },
     OwnFolder::Status::Own, true, 01750},
    {"another user's, writable by everyone",
     [](const QString& base, QStringList&) { Folder(base + "/place", 0777); }, OwnFolder::Status::Refused, false, 0,
     true},
    {"a file of the user's",
     [](const QString& base, QStringList& mine) {
       WriteFile(base + "/place", "x");
       mine << base + "/place";
     },
     OwnFolder::Status::Refused},
    {"the user's link to a folder of the user's",
     [](const QString& base, QStringList& mine) {
       Folder(base + "/real", 0700);
       ASSERT_TRUE(QFile::link(base + "/real", base + "/place"));
       // Both the link and its target are the user's, and that is what makes the link acceptable.
       // The next two cases leave one of the two out of `mine`.
       mine << base + "/real" << base + "/place";
     },
     OwnFolder::Status::Own, false, 0700},
    {"another user's link to a folder of the user's",
     [](const QString& base, QStringList& mine) {
       Folder(base + "/real", 0700);
       ASSERT_TRUE(QFile::link(base + "/real", base + "/place"));
       mine << base + "/real";
     },
     OwnFolder::Status::Refused, false, 0, true},
    {"the user's link to another user's folder",
     [](const QString& base, QStringList& mine) {
       Folder(base + "/real", 0755);
       ASSERT_TRUE(QFile::link(base + "/real", base + "/place"));
       mine << base + "/place";
     },
     OwnFolder::Status::Refused, false, 0, true},
    {"the user's dangling link",
     [](const QString& base, QStringList& mine) {
       // The link itself exists, so the answer is Refused and not Missing, although it leads
       // nowhere.
       ASSERT_TRUE(QFile::link(base + "/nowhere", base + "/place"));
       mine << base + "/place";
     },
     OwnFolder::Status::Refused},
};

class OwnFolderTest : public ::testing::TestWithParam<FolderCase> {};

// Root plays the other user; the test runs as "nobody".
bool OtherUserPossible() { return ::geteuid() == 0; }

TEST_P(OwnFolderTest, IsUsedOnlyWhenTheUsersAndClosedToOthers) {
  const FolderCase& c = GetParam();
  if (c.otherUser && !OtherUserPossible()) GTEST_SKIP() << "another user's files need root";
  const QString base = NewTempDir("own");
  // Owned by the user, it opens the way to `base`.
  WriteFile(base + "/way", "");
  QStringList mine{base + "/way"};
  c.make(base, mine);
  // Everything has to be made before this line, while the process can still create another user's
  // files. The object stays alive to the end of the test, so the checks below run as the ordinary
  // user.
  const AsOrdinaryUser user(mine);
  ASSERT_TRUE(user.ok());
  const OwnFolder folder = CheckOwnFolder(Bytes(base + "/place"));
  EXPECT_EQ(folder.status, c.status) << folder.reason.constData();
  EXPECT_EQ(folder.narrowed, c.narrowed);
  // A reason is given exactly when the folder is refused.
  EXPECT_EQ(folder.reason.isEmpty(), c.status != OwnFolder::Status::Refused) << folder.reason.constData();
  // Zero means that the case expects no particular mode.
  if (c.modeAfter != 0) {
    EXPECT_EQ(ModeOf(base + "/place"), c.modeAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, OwnFolderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FolderCase>& param) {
                           std::string name = param.param.what;
                           // GoogleTest accepts only letters, digits and underscores in the names
                           // of parameterized tests.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(OwnFolder, ALinkIsRefusedWhereTheRuleAllowsNone) {
  const QString base = NewTempDir("own");
  Folder(base + "/real", 0700);
  ASSERT_TRUE(QFile::link(base + "/real", base + "/place"));
  // The link and its target both belong to the user running the test, so it is `ownLinks` being
  // false that refuses it.
  EXPECT_EQ(CheckOwnFolder(Bytes(base + "/place"), {.closed = 077, .ownLinks = false}).status,
            OwnFolder::Status::Refused);
}

TEST(OwnFolder, AFolderOpenToReadingIsClosedByTheStricterRule) {
  const QString base = NewTempDir("own");
  Folder(base + "/place", 0755);
  // `closed` names the permission bits that must be off: 0755 without 077 leaves 0700. Reading by
  // others goes too, which the default rule leaves in place.
  const OwnFolder folder = CheckOwnFolder(Bytes(base + "/place"), {.closed = 077, .ownLinks = false});
  EXPECT_EQ(folder.status, OwnFolder::Status::Own);
  EXPECT_TRUE(folder.narrowed);
  EXPECT_EQ(ModeOf(base + "/place"), 0700u);
}

TEST(OwnFolder, MakingMakesOneLevelPrivateAndChecksWhatIsThere) {
  const QString base = NewTempDir("own");
  bool made = false;
  EXPECT_EQ(MakeOwnFolder(Bytes(base + "/new"), &made).status, OwnFolder::Status::Own);
  EXPECT_TRUE(made);
  EXPECT_EQ(ModeOf(base + "/new"), 0700u);
  // The folder exists by now, so it is checked instead of made, and `made` is set back from true
  // to false.
  EXPECT_EQ(MakeOwnFolder(Bytes(base + "/new"), &made).status, OwnFolder::Status::Own);
  EXPECT_FALSE(made);
  // The parent is missing and is not created, because only the last level is ever made.
  EXPECT_EQ(MakeOwnFolder(Bytes(base + "/missing/new"), &made).status, OwnFolder::Status::Refused);
  EXPECT_FALSE(made);
  EXPECT_FALSE(QFile::exists(base + "/missing"));

  // A plain return rather than a skip, so that the checks above still count as a passed test.
  if (!OtherUserPossible()) return;
  Folder(base + "/theirs", 0777);
  // The folder "new" is listed because something of the user's opens the way to `base`; "theirs"
  // stays with root.
  const AsOrdinaryUser user({base + "/new"});
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(MakeOwnFolder(Bytes(base + "/theirs"), &made).status, OwnFolder::Status::Refused);
  EXPECT_FALSE(made);
}

}  // namespace
}  // namespace zefo::test
