// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up's steps in one process: the instance lock, the hand-off file,
// the first run and the personal folder.

#include "app/first_run.h"
#include "app/single_instance.h"
#include "handoff/instance_lock.h"
#include "app/personal_dir.h"
#include "handoff/replace_file.h"
#include "ordinary_user.h"
#include "recorded_log.h"
#include "settings/keys.h"
#include "settings/message_box.h"
#include "settings/registry.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::test {
namespace {

// The functions under test take the path as the bytes the system calls need, not as a QString.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

TEST(InstanceLock, OneHolderAtATimeAndFreeAgainWhenItGoes) {
  const QString path = NewTempDir("lock") + "/instance.lock";
  // Held by pointer so that the lock can be released in the middle of the test by destroying its
  // owner.
  auto first = std::make_unique<InstanceLock>();
  EXPECT_EQ(first->Acquire(path), InstanceLock::State::Taken);
  InstanceLock second;
  // Both objects live in one process, and the second is still refused. A lock that belongs to the
  // process, as fcntl's record locks do, would let it in.
  EXPECT_EQ(second.Acquire(path), InstanceLock::State::HeldElsewhere);
  first.reset();
  InstanceLock third;
  EXPECT_EQ(third.Acquire(path), InstanceLock::State::Taken);
}

TEST(InstanceLock, MissingFolderIsUnavailable) {
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(NewTempDir("lock") + "/missing/instance.lock"), InstanceLock::State::Unavailable);
  // ENOENT shows that Acquire does not create the folder; whoever calls it must have made it
  // before.
  EXPECT_EQ(lock.error(), ENOENT);
  // An empty path is reported as unavailable, which keeps it apart from a lock that another
  // instance holds.
  EXPECT_EQ(InstanceLock().Acquire(QString()), InstanceLock::State::Unavailable);
}

TEST(ReplaceFile, WritesTheWholeContentAndLeavesNoTemporaryFile) {
  const QString dir = NewTempDir("replace");
  const QString path = dir + "/default.plf";
  WriteFile(path, "OLD\r\n");
  // 307202 bytes with the line end, enough for content lost after a partial write to show in the
  // comparison below.
  const QByteArray content = QByteArray(300 * 1024, 'x') + "\r\n";
  EXPECT_EQ(ReplaceFileWith(Bytes(path), content), 0);
  EXPECT_EQ(ReadFile(path), content);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"default.plf"});
}

// A link in the hand-off file's place is replaced, never written through.
TEST(ReplaceFile, ALinkInThePlaceIsReplacedAndWhatItLedToStays) {
  const QString dir = NewTempDir("replace");
  WriteFile(dir + "/.bashrc", "alias ls='ls -F'\n");
  WriteFile(dir + "/source.plf", "/b.mp3\r\n");
  // Both ways of replacing must treat the link alike, and the source holds the same bytes as the
  // literal, so one set of checks serves the two rounds.
  for (const bool copy : {false, true}) {
    // Clears the result of the round before, as QFile::link does not replace an existing name. In
    // the first round there is nothing to remove, and the false result does not matter.
    QFile::remove(dir + "/default.plf");
    ASSERT_TRUE(QFile::link(dir + "/.bashrc", dir + "/default.plf"));
    EXPECT_EQ(copy ? ReplaceFileWithCopyOf(Bytes(dir + "/default.plf"), Bytes(dir + "/source.plf"))
                   : ReplaceFileWith(Bytes(dir + "/default.plf"), "/b.mp3\r\n"),
              0);
    // The entry itself must have become a plain file. Reading it back would not show this, since a
    // read follows the link.
    EXPECT_FALSE(QFileInfo(dir + "/default.plf").isSymLink());
    EXPECT_EQ(ReadFile(dir + "/default.plf"), "/b.mp3\r\n");
    EXPECT_EQ(ReadFile(dir + "/.bashrc"), "alias ls='ls -F'\n");
  }
}

TEST(ReplaceFile, CopiesARegularFileByteForByte) {
  const QString dir = NewTempDir("copy");
  QByteArray playlist;
  // Each line has 16 bytes besides its number, and the numbers 0 to 4999 add 18890 digits, so the
  // list is 98890 bytes long. D0 B0 is one Cyrillic letter, there to show a change of encoding.
  for (int i = 0; i < 5000; ++i) playlist += "/music/\xD0\xB0 " + QByteArray::number(i) + ".mp3\r\n";
  WriteFile(dir + "/Mix.Plf", playlist);
  EXPECT_EQ(ReplaceFileWithCopyOf(Bytes(dir + "/default.plf"), Bytes(dir + "/Mix.Plf")), 0);
  EXPECT_EQ(ReadFile(dir + "/default.plf"), playlist);
}

TEST(ReplaceFile, FailuresLeaveTheOldFileAndReportErrno) {
  const QString dir = NewTempDir("fail");
  const QString path = dir + "/default.plf";
  WriteFile(path, "OLD\r\n");
  QDir().mkdir(dir + "/folder.plf");
  ::mkfifo(Bytes(dir + "/pipe.plf").constData(), 0600);
  // The functions return 0 or an errno, so each cause can be told from the next: a missing source,
  // a folder, a pipe, and below them a missing target folder.
  EXPECT_EQ(ReplaceFileWithCopyOf(Bytes(path), Bytes(dir + "/missing.plf")), ENOENT);
  EXPECT_EQ(ReplaceFileWithCopyOf(Bytes(path), Bytes(dir + "/folder.plf")), EISDIR);
  // Opening a pipe for reading normally blocks until somebody opens it for writing, which nobody
  // does here.
  EXPECT_EQ(ReplaceFileWithCopyOf(Bytes(path), Bytes(dir + "/pipe.plf")), EINVAL) << "a pipe must not hang the copy";
  EXPECT_EQ(ReplaceFileWith(Bytes(dir + "/no/such/folder/default.plf"), "x\r\n"), ENOENT);
  // One check after all the failures is enough, since any of them that had touched the target
  // would have changed it for good.
  EXPECT_EQ(ReadFile(path), "OLD\r\n");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::System), (QStringList{"default.plf", "pipe.plf"}));
}

// QDir::Hidden brings in the names that begin with a dot, as the temporary files do. Sorting by
// name lets the callers compare whole lists.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Hand-offs killed while they wrote left their temporary files; the first
// instance removes them once it holds the lock, but not the one a second
// start is writing that moment (it holds it locked), and a second start
// removes nothing.
TEST(SingleInstance, TheFirstInstanceRemovesTheHandOffsLeftoversAndNotALiveOne) {
  const QString runtime = NewTempDir("run");
  const InstancePaths paths = InstancePaths::In(runtime);
  WriteFile(paths.handoff, "/a.mp3\r\n");
  WriteFile(runtime + "/.default.plf.Killed", "/b.mp3\r\n");
  WriteFile(runtime + "/.default.plf.Live00", "/c.mp3\r\n");
  const int live = ::open(Bytes(runtime + "/.default.plf.Live00").constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(live, 0);
  // The lock, not the name or the age, marks the file as being written: both leftovers have names
  // of the same form and were made moments apart.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  {
    // The block ends the other holder's life, so that the next call in this same process finds the
    // lock free.
    InstanceLock other;
    ASSERT_EQ(other.Acquire(paths.lock), InstanceLock::State::Taken);
    // A value is the exit code with which the process should end; an empty optional, as below,
    // means that it is the first instance and goes on.
    EXPECT_EQ(CheckSingleInstance(paths, {}), std::optional<int>(0)) << "a second start";
    EXPECT_EQ(Entries(runtime), (QStringList{".default.plf.Killed", ".default.plf.Live00", "default.plf",
                                            "instance.lock"}));
  }
  EXPECT_EQ(CheckSingleInstance(paths, {}), std::nullopt);
  ::close(live);
  // Live00 was still locked while the cleaning ran. Closing it afterwards frees the lock, but
  // nothing cleans again before this check.
  EXPECT_EQ(Entries(runtime), (QStringList{".default.plf.Live00", "default.plf", "instance.lock"}));
}

TEST(FirstRun, DefaultsCreateTheKeyWithTheTableAndThenThePlaylistType) {
  EXPECT_TRUE(FirstRun());
  const std::pair<QString, QString> expected[] = {
      {val::L, "100"},    {val::T, "100"},  {val::H, "238"},  {val::W, "320"},  {val::SW, "1"},
      {val::IV, "1"},     {val::PL, "1"},   {val::AIPV, "222"}, {val::AEQV, "222"}, {val::V, "20"},
      {val::F1, "15"},    {val::F2, "15"},  {val::F3, "15"},  {val::F4, "15"},  {val::F5, "15"},
      {val::F6, "15"},    {val::RT, "20"},
  };
  // Counts the calls, because the expectation inside the callback would be skipped without a word
  // if it never ran.
  int registered = 0;
  FirstRunDefaults([&] {
    ++registered;
    // RT is the last value of the table, so reading it here shows that the settings were written
    // before the callback.
    EXPECT_EQ(ReadRegStr(RegKey, val::RT), "20") << "the file type comes after the settings";
  });
  EXPECT_EQ(registered, 1);
  for (const auto& [name, text] : expected) EXPECT_EQ(ReadRegStr(RegKey, name), text) << name.toStdString();
  // A value that is not there reads as an empty string, so this checks that the first run leaves
  // these unset.
  for (const QString& name : {val::BUF, val::R, val::M, val::AIP, val::FNTN, val::FNTS, val::FNTB})
    EXPECT_EQ(ReadRegStr(RegKey, name), "") << name.toStdString();
  EXPECT_FALSE(FirstRun());
  // CurRoot is shared state, so the defaults must leave it at the user's own root for the registry
  // calls that follow.
  EXPECT_EQ(CurRoot, RegRoot::CurrentUser);
}

TEST(FirstRun, ComesBackWhenTheKeyIsRemoved) {
  FirstRunDefaults();
  ASSERT_FALSE(FirstRun());
  // The key's presence alone decides what counts as a first run, so deleting it brings the first
  // run back within the same process.
  ASSERT_TRUE(DeleteRegKey(RegKey));
  EXPECT_TRUE(FirstRun());
}

// The working directory and the message presenter belong to the whole process, so the fixture
// saves both and puts them back; otherwise one test would change the surroundings of the next.
class PersonalDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = QDir::currentPath();
    // Boxes are collected instead of shown, so no test waits for a click. The lambda keeps `this`,
    // so it must be taken out before the fixture is destroyed, as TearDown does.
    previous_ = SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.append(box); });
  }
  void TearDown() override {
    SetMessagePresenter(previous_);
    QDir::setCurrent(start_);
  }
  QString start_;
  MessagePresenter previous_;
  QList<MessageBoxSpec> boxes_;
};

TEST_F(PersonalDirTest, ExistingFolderBecomesTheWorkingDirectory) {
  const QString documents = NewTempDir("documents");
  const QString dir = PersonalDirIn(documents);
  EXPECT_EQ(dir, documents + "/Zefo");
  QDir().mkdir(dir);
  EXPECT_EQ(EnterPersonalDir(dir), PersonalDirOutcome::Entered);
  // Canonical paths are compared, because the system may give the working directory with links
  // resolved, while the temporary folder's path may still contain some.
  EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(dir).canonicalFilePath());
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PersonalDirTest, MissingFolderIsCreatedAndTheWorkingDirectoryStays) {
  const QString dir = PersonalDirIn(NewTempDir("documents"));
  EXPECT_EQ(EnterPersonalDir(dir), PersonalDirOutcome::Created);
  EXPECT_TRUE(QFileInfo(dir).isDir());
  // Created and Entered differ in this: a folder that was only just made does not become the
  // working directory.
  EXPECT_EQ(QDir::currentPath(), start_);
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(PersonalDirTest, FolderThatCannotBeMadeGivesTheFatalBoxAndTheStartGoesOn) {
  const QString base = NewTempDir("documents");
  // Only one level is made: a missing parent fails, as does a file in the way.
  for (const QString& dir : {PersonalDirIn(base + "/missing"), PersonalDirIn(base + "/file")}) {
    SCOPED_TRACE(dir.toStdString());
    WriteFile(base + "/file", "not a folder");
    // The list would otherwise still hold the box of the first round, and the count below would be
    // 2.
    boxes_.clear();
    EXPECT_EQ(EnterPersonalDir(dir), PersonalDirOutcome::Failed);
    EXPECT_EQ(QDir::currentPath(), start_);
    // Shows that the missing parent was not created on the way, not even as part of a failed
    // attempt.
    EXPECT_FALSE(QFileInfo::exists(base + "/missing"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, "Не могу создать персональную папку!");
    EXPECT_EQ(boxes_[0].caption, "Фатальная ошибка:");
    EXPECT_EQ(boxes_[0].icon, MessageBoxSpec::Icon::None);
  }
}

// Saves of the playlist killed at the exit left their temporary files in the
// personal folder; entering it removes them and keeps everything else.
TEST_F(PersonalDirTest, EnteringTheFolderRemovesTheTemporaryFilesOfKilledSaves) {
  const QString dir = PersonalDirIn(NewTempDir("documents"));
  ASSERT_TRUE(QDir().mkdir(dir));
  WriteFile(dir + "/default.plf", "/a.mp3\r\n");
  // Size plays no part in the choice: this leftover has 1 MiB and the next one is empty, and both
  // must go.
  WriteFile(dir + "/.default.plf.aB3dE6", QByteArray(1 << 20, 'x'));
  WriteFile(dir + "/.default.plf.Zz9Yy8", "");
  // It ends in the same six characters as a leftover, but belongs to another list's name. Only the
  // temporary names of default.plf may be removed here.
  WriteFile(dir + "/.mix.plf.aB3dE6", "a list the user saved here");
  EXPECT_EQ(EnterPersonalDir(dir), PersonalDirOutcome::Entered);
  EXPECT_EQ(Entries(dir), (QStringList{".mix.plf.aB3dE6", "default.plf"}));
  EXPECT_EQ(ReadFile(dir + "/default.plf"), "/a.mp3\r\n");
}

// What may stand in the personal folder's place in a documents folder that
// others may write (root plays the other user; the test runs as "nobody").
struct PlacedFolder {
  const char* what;
  // A plain function pointer, which the lambdas below convert to because they capture nothing. It
  // adds to `mine` the paths that are to belong to the ordinary user.
  void (*place)(const QString& documents, QStringList& mine);
  PersonalDirOutcome outcome;
  // Such a case needs root to make something that is not the tested user's; the test is skipped
  // otherwise.
  bool otherUser;
};

// GoogleTest finds this by its name and shows the description; without it a failure would print
// the structure's raw bytes.
void PrintTo(const PlacedFolder& c, std::ostream* os) { *os << c.what; }

// chmod sets the mode exactly, while the mode given when a folder is made would be cut by the
// umask. A failed ASSERT here leaves this helper only, not the test that called it.
void ShareWithEveryone(const QString& path) { ASSERT_EQ(::chmod(Bytes(path).constData(), 0777), 0); }

const PlacedFolder kPlacedFolders[] = {
    {"a folder of another user's with a playlist in it",
     [](const QString& documents, QStringList&) {
       // Made with root's rights and not added to `mine`, so it stays another user's folder for
       // the process under test.
       QDir().mkdir(documents + "/Zefo");
       ShareWithEveryone(documents + "/Zefo");
       WriteFile(documents + "/Zefo/default.plf", "/x; echo owned #.mp3\r\n");
     },
     PersonalDirOutcome::Failed, true},
    {"another user's link to a folder of theirs",
     [](const QString& documents, QStringList&) {
       QDir().mkdir(documents + "/theirs");
       ASSERT_TRUE(QFile::link(documents + "/theirs", documents + "/Zefo"));
     },
     PersonalDirOutcome::Failed, true},
    {"the user's folder, open to everyone",
     [](const QString& documents, QStringList& mine) {
       QDir().mkdir(documents + "/Zefo");
       ShareWithEveryone(documents + "/Zefo");
       // Being the user's own, the folder can be closed to the others and then used, so this case
       // expects Entered in spite of the same 0777 mode.
       mine << documents + "/Zefo";
     },
     PersonalDirOutcome::Entered, false},
};

class PlacedFolderTest : public PersonalDirTest, public ::testing::WithParamInterface<PlacedFolder> {};

TEST_P(PlacedFolderTest, ThePersonalFolderIsUsedOnlyWhenItIsTheUsersAndClosedToOthers) {
  const PlacedFolder& c = GetParam();
  if (c.otherUser && ::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
  const QString documents = NewTempDir("documents");
  ShareWithEveryone(documents);
  WriteFile(documents + "/way", "");
  QStringList mine{documents + "/way"};
  c.place(documents, mine);
  const QString dir = PersonalDirIn(documents);
  const RecordedLog log;
  {
    // The change of user ends with this block, so the checks after it run with the test's own
    // rights again.
    const AsOrdinaryUser user(mine);
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(EnterPersonalDir(dir), c.outcome);
  }
  const QString lines = log.Lines().join(u'\n');
  if (c.outcome == PersonalDirOutcome::Failed) {
    // A refused folder must not become the working directory, or relative names would lead into
    // it.
    EXPECT_EQ(QDir::currentPath(), start_);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, "Не могу создать персональную папку!");
    EXPECT_EQ(log.Lines().filter("zefo.settings: the personal folder").size(), 1) << lines.toStdString();
  } else {
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(dir).canonicalFilePath());
    // The folder began with mode 0777. Entering it must have cleared the write bits 0020 and 0002;
    // the other bits are not checked.
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_TRUE(lines.contains("others may no longer write the personal folder")) << lines.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, PlacedFolderTest, ::testing::ValuesIn(kPlacedFolders));

}  // namespace
}  // namespace zefo::test
