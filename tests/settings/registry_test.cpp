// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_size_limit.h"
#include "ordinary_user.h"
#include "recorded_log.h"
#include "settings/keys.h"
#include "settings/message_box.h"
#include "settings/reg_store.h"
#include "settings/registry.h"
#include "small_disk.h"
#include "store_paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <variant>
#include <vector>

namespace zefo {
namespace {

// Exercises the registry calls on real store files under the XDG_CONFIG_HOME that each test is
// given. Tables of steps cover the results of the operations and the matching of names; later
// tests look at the file itself through a second RegStore, its identity, its permissions and the
// files beside it. The last group makes saving or reading fail and checks that calls report it,
// that existing content stays, and that the user is told once.
enum class Op { Read, Write, Make, Exists, DeleteValue, DeleteKey };

// One call and its expected result. `expected` holds a text for reads and a bool for the other
// operations, and is true when left out, so steps that should simply succeed stay short.
struct Step {
  Op op;
  const char* key;
  const char* name = "";
  QString text = {};
  std::variant<bool, const char*> expected = true;
};

// Every result becomes a text, "true" or "false" for the yes-or-no calls, so that RunSteps can
// compare all operations in the same way.
QString Run(const Step& s) {
  const QString key = QString::fromUtf8(s.key);
  const QString name = QString::fromUtf8(s.name);
  switch (s.op) {
    case Op::Read: return ReadRegStr(key, name);
    case Op::Write: return WriteRegStr(key, name, s.text) ? "true" : "false";
    case Op::Make: return MakeRegKey(key) ? "true" : "false";
    case Op::Exists: return RegKeyExists(key) ? "true" : "false";
    case Op::DeleteValue: return DeleteRegValue(key, name) ? "true" : "false";
    case Op::DeleteKey: return DeleteRegKey(key) ? "true" : "false";
  }
  return {};
}

QString Expected(const Step& s) {
  if (const bool* b = std::get_if<bool>(&s.expected)) return *b ? "true" : "false";
  return QString::fromUtf8(std::get<const char*>(s.expected));
}

// The steps share one store and go on after a mismatch, so a later failure may only follow from
// the first one reported. Step numbers start at 0.
void RunSteps(const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(Run(steps[i]), Expected(steps[i])) << "step " << i << " key " << steps[i].key
                                                 << " name " << steps[i].name;
  }
}

// The longest text allowed and one character more. The letter takes two bytes in UTF-8, so k2002
// is 4004 bytes long and a limit counted in bytes would show up.
const QString k2002(2002, u'ж');
const QString k2003(2003, u'ж');

TEST(Registry, ResultsOfEveryOperation) {
  // The order matters, since each step relies on what the earlier ones left. For example,
  // "Soft\\A" can be deleted only after its subkey B is gone, and making it again must not bring
  // back the value x.
  RunSteps({
      {Op::Read, "Soft\\A", "x", {}, ""},                  // nothing there yet
      {Op::Exists, "Soft\\A", "", {}, false},
      {Op::Write, "Soft\\A", "x", "1", false},             // never creates a key
      {Op::Exists, "Soft\\A", "", {}, false},
      {Op::Make, "Soft\\A\\B"},                            // every missing level
      {Op::Exists, "Soft"}, {Op::Exists, "Soft\\A"}, {Op::Exists, "Soft\\A\\B"},
      {Op::Make, "Soft\\A"},                               // an existing key opens
      {Op::Write, "Soft\\A", "x", "1"},
      {Op::Read, "Soft\\A", "x", {}, "1"},
      {Op::Write, "Soft\\A", "x", "2"},                    // replaces
      {Op::Read, "Soft\\A", "x", {}, "2"},
      {Op::Read, "Soft\\A", "y", {}, ""},                  // a missing value
      {Op::Write, "Soft\\A", "e", ""},                     // an empty value exists, reads ""
      {Op::Read, "Soft\\A", "e", {}, ""},
      {Op::DeleteValue, "Soft\\A", "e"},
      {Op::DeleteValue, "Soft\\A", "e", {}, false},        // already gone
      {Op::DeleteValue, "Soft\\None", "x", {}, false},
      {Op::Write, "Soft\\A", "", "default"},               // "" is the default value
      {Op::Read, "Soft\\A", "", {}, "default"},
      {Op::Read, "Soft\\A", "x", {}, "2"},
      {Op::DeleteKey, "Soft\\A", "", {}, false},           // has the subkey B
      {Op::Exists, "Soft\\A"},
      {Op::Read, "Soft\\A", "x", {}, "2"},
      {Op::DeleteKey, "Soft\\A\\B"},
      {Op::Exists, "Soft\\A\\B", "", {}, false},
      {Op::DeleteKey, "Soft\\A\\B", "", {}, false},        // already gone
      {Op::DeleteKey, "Soft\\A"},                          // its values go with it
      {Op::Read, "Soft\\A", "x", {}, ""},
      {Op::Make, "Soft\\A"},
      {Op::Read, "Soft\\A", "x", {}, ""},
      {Op::Exists, "Soft"},                                // parents stay
  });
}

TEST(Registry, KeysAndNamesMatchWithoutRegardToCase) {
  // The Cyrillic parts show that case is ignored beyond ASCII as well. Sub is created through the
  // lower-case spelling and deleted through the upper-case one, so both must lead to the same key.
  RunSteps({
      {Op::Make, "SOFTWARE\\Quarvel\\Zefo\\Лёгкий"},
      {Op::Exists, "software\\QUARVEL\\zefo\\ЛЁГКИЙ"},
      {Op::Write, "Software\\quarvel\\ZEFO\\лёгкий", "AIPV", "222"},
      {Op::Read, "SOFTWARE\\Quarvel\\Zefo\\Лёгкий", "aipv", {}, "222"},
      {Op::Write, "SOFTWARE\\Quarvel\\Zefo\\Лёгкий", "Aipv", "100"},
      {Op::Read, "SOFTWARE\\Quarvel\\Zefo\\Лёгкий", "AIPV", {}, "100"},
      {Op::Make, "software\\quarvel\\zefo\\лёгкий\\Sub"},
      {Op::DeleteKey, "SOFTWARE\\QUARVEL\\ZEFO\\ЛЁГКИЙ", "", {}, false},
      {Op::DeleteKey, "SOFTWARE\\QUARVEL\\ZEFO\\ЛЁГКИЙ\\SUB"},
      {Op::DeleteValue, "software\\quarvel\\zefo\\лёгкий", "aIpV"},
      {Op::Read, "SOFTWARE\\Quarvel\\Zefo\\Лёгкий", "AIPV", {}, ""},
  });
  // Paths and names are stored as first written.
  const QString file = QString::fromUtf8(test::ReadFile(test::UserStoreFile()));
  EXPECT_TRUE(file.contains("[SOFTWARE\\Quarvel\\Zefo\\Лёгкий]")) << file.toStdString();
  // Sub was deleted, so no spelling of it may be left in the file.
  EXPECT_FALSE(file.contains("лёгкий\\Sub", Qt::CaseInsensitive)) << file.toStdString();
}

TEST(Registry, TextsUpTo2002CharactersOnly) {
  // Writing never creates a key, so without this the writes would fail for that reason and not for
  // their length.
  ASSERT_TRUE(MakeRegKey(RegKey));
  EXPECT_TRUE(WriteRegStr(RegKey, "long", k2002));
  EXPECT_EQ(ReadRegStr(RegKey, "long"), k2002);
  EXPECT_FALSE(WriteRegStr(RegKey, "long", k2003));  // refused, the old text stays
  EXPECT_EQ(ReadRegStr(RegKey, "long"), k2002);
  EXPECT_FALSE(WriteRegStr(RegKey, "new", k2003));
  EXPECT_FALSE(RegKeyExists(RegKey + "\\new"));
  EXPECT_EQ(ReadRegStr(RegKey, "new"), "");
  // 2002 characters outside the basic plane are 2002 characters, not 4004.
  const QString wide = QString::fromUcs4(std::u32string(2002, U'𝄞').c_str());
  // The character lies outside the basic plane and takes two QChars, so wide.size() is 4004. The
  // text is accepted because the limit counts whole characters.
  EXPECT_TRUE(WriteRegStr(RegKey, "wide", wide));
  EXPECT_EQ(ReadRegStr(RegKey, "wide"), wide);
}

TEST(Registry, LongerTextWrittenByAnotherProgramReadsEmpty) {
  // Nothing has been saved yet, so the store's folder does not exist and must be made before the
  // file can be written by hand.
  QDir().mkpath(test::StoreFolder());
  test::WriteFile(test::UserStoreFile(),
                  "[K]\n\"ok\"=\"" + k2002.toUtf8() + "\"\n\"long\"=\"" + k2003.toUtf8() + "\"\n");
  EXPECT_EQ(ReadRegStr("K", "ok"), k2002);
  // The limit holds for reading too, but only for the value concerned: "ok" in the same key is
  // still read.
  EXPECT_EQ(ReadRegStr("K", "long"), "");
}

TEST(Registry, BadKeyPathsFailEverywhere) {
  // In turn: an empty level between two separators, separators alone, a line break and a tab. Such
  // a path is refused by each call, not only when a key is made.
  for (const char* bad : {"A\\\\B", "\\\\", "A\\\nB", "Tab\tKey"}) {
    const QString key = QString::fromUtf8(bad);
    EXPECT_FALSE(MakeRegKey(key)) << bad;
    EXPECT_FALSE(RegKeyExists(key)) << bad;
    EXPECT_FALSE(WriteRegStr(key, "x", "1")) << bad;
    EXPECT_FALSE(DeleteRegKey(key)) << bad;
  }
  EXPECT_TRUE(MakeRegKey("A\\B\\"));  // one trailing separator is the same key
  EXPECT_TRUE(RegKeyExists("A\\B"));
}

TEST(Registry, RootKeyHoldsValuesButIsNeverDeleted) {
  // The root key exists without being made, even before there is a store file, so values can be
  // written to it directly.
  EXPECT_TRUE(RegKeyExists(""));
  EXPECT_TRUE(WriteRegStr("", "top", "1"));
  EXPECT_EQ(ReadRegStr("", "top"), "1");
  EXPECT_FALSE(DeleteRegKey(""));
}

TEST(Registry, RootsAreSeparateStores) {
  ASSERT_EQ(CurRoot, RegRoot::CurrentUser);
  ASSERT_TRUE(MakeRegKey(".plf"));
  ASSERT_TRUE(WriteRegStr(".plf", "", "user"));
  // CurRoot is shared by the whole process and selects the store that the calls below use. New
  // folders for the next test do not reset it, so the test has to set it back itself.
  CurRoot = RegRoot::ClassesRoot;
  EXPECT_FALSE(RegKeyExists(".plf"));
  EXPECT_TRUE(MakeRegKey(".plf"));
  EXPECT_TRUE(WriteRegStr(".plf", "", "ZefoPlayList"));
  EXPECT_EQ(ReadRegStr(".plf", ""), "ZefoPlayList");
  CurRoot = RegRoot::CurrentUser;
  EXPECT_EQ(ReadRegStr(".plf", ""), "user");
  EXPECT_TRUE(QFile::exists(test::ClassesStoreFile()));
}

TEST(Registry, EverythingSurvivesAFreshLoad) {
  // The text is full of characters that mean something in the store file: quotes, brackets, "=",
  // "@" and backslashes. It holds a real line break as well as a backslash followed by "n", and
  // the two must not be confused on loading.
  const QString awkward = "a\\b \"q\" \r\n line\ttab ; [x] = @ \\n Ёж ☃ 𝄞";
  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(MakeRegKey("Empty\\Key"));
  ASSERT_TRUE(WriteRegStr(RegKey, "L", "100"));
  ASSERT_TRUE(WriteRegStr(RegKey, "", "default"));
  ASSERT_TRUE(WriteRegStr(RegKey, awkward, awkward));
  // A value named "@" must stay apart from the default value, whose name is empty.
  ASSERT_TRUE(WriteRegStr(RegKey, "@", "at"));
  // Joined from parts because a plain literal would end at the NUL. The stored text has three
  // characters.
  ASSERT_TRUE(WriteRegStr(RegKey, "nul", QString("a") + QChar(u'\0') + "b"));
  ASSERT_TRUE(WriteRegStr(RegKey, "empty", ""));

  // A second store object on the same file has nothing cached from the calls above, so what it
  // shows was read from disk.
  RegStore fresh(test::UserStoreFile(), "HKEY_CURRENT_USER");
  const auto tree = fresh.Snapshot();
  ASSERT_TRUE(tree);
  ASSERT_NE(tree->FindKey("EMPTY\\KEY"), nullptr);
  EXPECT_TRUE(tree->FindKey("Empty\\Key")->values.isEmpty());
  const auto text = [&](const QString& name) {
    const RegTree::Value* v = tree->FindValue(RegKey, name);
    // A missing value gets a text of its own, since an empty one is a valid result here.
    return v ? v->text : QStringLiteral("<missing>");
  };
  EXPECT_EQ(text("L"), "100");
  EXPECT_EQ(text(""), "default");
  EXPECT_EQ(text(awkward), awkward);
  EXPECT_EQ(text("@"), "at");
  EXPECT_EQ(text("nul"), QString("a") + QChar(u'\0') + "b");
  EXPECT_EQ(text("empty"), "");
  // The six are L, the default value, the awkward name, "@", "nul" and "empty".
  EXPECT_EQ(tree->FindKey(RegKey)->values.size(), 6);
}

TEST(Registry, SeesChangesMadeByAnotherWriter) {
  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(WriteRegStr(RegKey, "V", "20"));
  ASSERT_EQ(ReadRegStr(RegKey, "V"), "20");  // now cached
  RegStore other(test::UserStoreFile(), "HKEY_CURRENT_USER");
  // Plays the other program: it changes the file through its own store object, so the one behind
  // ReadRegStr learns of it only from the file.
  ASSERT_TRUE(other.Modify([](RegTree& t) { return t.SetValue(RegKey, "V", "21"); }));
  EXPECT_EQ(ReadRegStr(RegKey, "V"), "21");
  // Same size, same second: the identity still tells the versions apart.
  ASSERT_TRUE(other.Modify([](RegTree& t) { return t.SetValue(RegKey, "V", "22"); }));
  EXPECT_EQ(ReadRegStr(RegKey, "V"), "22");
  ASSERT_TRUE(QFile::remove(test::UserStoreFile()));
  // A removed file counts as an empty store; the values cached from it must not be served any
  // longer.
  EXPECT_FALSE(RegKeyExists(RegKey));
  EXPECT_EQ(ReadRegStr(RegKey, "V"), "");
}

TEST(Registry, WritingTheSameTextLeavesTheFileAlone) {
  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(WriteRegStr(RegKey, "W", "320"));
  const auto before = IdentityOf(test::UserStoreFile());
  ASSERT_TRUE(before);
  // Both calls report success, but as they change nothing, the file must not be replaced: its
  // identity stays the same.
  EXPECT_TRUE(WriteRegStr(RegKey, "W", "320"));
  EXPECT_TRUE(MakeRegKey(RegKey));
  EXPECT_TRUE(IdentityOf(test::UserStoreFile()) == before);
}

TEST(Registry, StoreFileIsPrivateAndNoTemporaryFileRemains) {
  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(WriteRegStr(RegKey, "T", "100"));
  const QFileInfo info(test::UserStoreFile());
  EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  // The lock file stays beside the store after a write and is expected here. Hidden files are
  // listed too, so that a temporary file whose name begins with a dot would be noticed.
  EXPECT_EQ(QDir(test::StoreFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"current_user.reg", "current_user.reg.lock"}));
}

// Files planted where a writer once put its temporary file, a hard link to
// another file and a symbolic link: the store is written all the same, and
// neither file they lead to changes.
TEST(Registry, APlantedTemporaryFileIsNeverWrittenThrough) {
  ASSERT_TRUE(MakeRegKey(RegKey));
  const QString elsewhere = test::NewTempDir("elsewhere");
  const QByteArray planted = QFile::encodeName(test::UserStoreFile() + ".tmp");
  // A hard link is the other file under a second name, while a symbolic link sends an open on to
  // it. Writing through either would change the victim.
  for (const bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    const QString victim = elsewhere + (hard ? "/hard" : "/soft");
    test::WriteFile(victim, "victim\n");
    ::unlink(planted.constData());
    const QByteArray to = QFile::encodeName(victim);
    ASSERT_EQ(hard ? ::link(to.constData(), planted.constData()) : ::symlink(to.constData(), planted.constData()), 0);
    // The text differs in each round, because writing the same text again would leave the file
    // alone and test nothing.
    EXPECT_TRUE(WriteRegStr(RegKey, "W", hard ? "1" : "2"));
    EXPECT_EQ(ReadRegStr(RegKey, "W"), hard ? "1" : "2");
    EXPECT_EQ(test::ReadFile(victim), "victim\n");
  }
}

// The settings folder was made by another user (root plays them; the test
// runs as "nobody"): nothing is written into it, and the log says why.
TEST(Registry, AStoreFolderOfAnotherUserIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
  const QString config = test::NewTempDir("cfg");
  ASSERT_TRUE(QDir().mkdir(config + "/zefo"));
  // Everyone may write here, so the permissions alone would let the save through. The refusal has
  // to come from the owner of the folder.
  ASSERT_EQ(::chmod(QFile::encodeName(config + "/zefo").constData(), 0777), 0);
  test::WriteFile(config + "/way", "");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  {
    const test::RecordedLog log;
    const test::AsOrdinaryUser user({config + "/way"});
    ASSERT_TRUE(user.ok());
    EXPECT_FALSE(MakeRegKey(RegKey));
    // The root key needs no making, so this fails because of the folder and not for want of a key.
    EXPECT_FALSE(WriteRegStr("", "x", "1"));
    const QString lines = log.Lines().join('\n');
    // Two calls failed, but the cause is logged only once.
    EXPECT_EQ(log.Lines().filter("zefo.settings: cannot write the settings file").size(), 1) << lines.toStdString();
    EXPECT_TRUE(lines.contains("a folder of another user")) << lines.toStdString();
  }
  // Not even a lock file may have been left in the folder.
  EXPECT_EQ(QDir(config + "/zefo").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A settings folder of the user's that others may write is narrowed before
// the store is written into it, and the log says so once.
TEST(Registry, AStoreFolderOthersMayWriteIsNarrowedAndSaid) {
  const QString config = test::NewTempDir("cfg");
  ASSERT_TRUE(QDir().mkdir(config + "/zefo"));
  const QByteArray folder = QFile::encodeName(config + "/zefo");
  ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
  // The log is recorded from before the first write, since that is the one that narrows the
  // folder. The two later writes find it already closed and add no line.
  const test::RecordedLog log;
  ASSERT_TRUE(MakeRegKey(RegKey));
  EXPECT_TRUE(WriteRegStr(RegKey, "x", "1"));
  EXPECT_TRUE(WriteRegStr(RegKey, "y", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(folder.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u);
  const QString lines = log.Lines().join('\n');
  EXPECT_EQ(log.Lines().filter("others may no longer write the settings folder").size(), 1) << lines.toStdString();
}

// A disk that cannot take the new store (a file size limit, and where a file
// system can be mounted a full one): the change is refused, the old file
// stays byte for byte with no temporary file beside it, and the failure is
// said once, in one log line and one box like a playlist's, until a change
// is saved again.
TEST(Registry, AChangeThatCannotBeSavedIsSaidOnceAndTheFileStaysWhole) {
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "file size limit");
    const QString config = test::NewTempDir("cfg");
    // Declared outside the inner block, so that the disk stays available until the end of the
    // round, including the later save that must succeed.
    std::optional<test::SmallDisk> disk;
    if (fullDisk) {
      disk.emplace(config, "64k");
      if (!disk->mounted()) GTEST_SKIP() << "cannot mount a file system here";
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    ASSERT_TRUE(MakeRegKey(RegKey));
    ASSERT_TRUE(WriteRegStr(RegKey, "V", "20"));
    // The store is first saved while there is room. These bytes are the reference for the file
    // staying whole.
    const QByteArray before = test::ReadFile(test::UserStoreFile());
    std::vector<MessageBoxSpec> boxes;
    const MessagePresenter previous = SetMessagePresenter([&](const MessageBoxSpec& box) { boxes.push_back(box); });
    const test::RecordedLog log;
    // 1500 characters stay below the limit of 2002, so the text is not refused for its length. In
    // UTF-8 they take 3000 bytes, far more than the 100 spare bytes allowed below.
    const QString big(1500, u'ж');
    {
      std::optional<test::FileSizeLimit> limit;
      if (fullDisk) {
        disk->Fill();
      } else {
        limit.emplace(static_cast<rlim_t>(before.size() + 100));
        ASSERT_TRUE(limit->ok());
      }
      EXPECT_FALSE(WriteRegStr(RegKey, "FNTN", big));
      // A different text, so this is a second change that fails. It must not add another log line
      // or box.
      EXPECT_FALSE(WriteRegStr(RegKey, "FNTN", big + u'!'));
      // Reading still works after the failure and shows the saved state, not the refused change.
      EXPECT_EQ(ReadRegStr(RegKey, "V"), "20");
      EXPECT_EQ(test::ReadFile(test::UserStoreFile()), before);
      // Temporary files are recognized by the dot at the start of the name. The lock file,
      // current_user.reg.lock, has none and so does not match.
      EXPECT_EQ(QDir(test::StoreFolder()).entryList(QDir::Files | QDir::Hidden).filter(".current_user.reg."),
                QStringList());
      // Makes room again on the full disk. In the other round, the size limit ends with this
      // block.
      if (fullDisk) QFile::remove(config + "/filler");
    }
    // The system's reason depends on the round: ENOSPC for the full disk and EFBIG for the size
    // limit. The text is taken from strerror, so the comparison follows the locale.
    const QString noRoom = QString::fromLocal8Bit(std::strerror(fullDisk ? ENOSPC : EFBIG));
    ASSERT_EQ(log.Lines().size(), 1) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(log.Lines()[0], "zefo.settings: cannot write the settings file " + test::UserStoreFile() + ": " + noRoom +
                                  "; the change is not saved and the file stays as it was");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Не удалось записать файл настроек \"" + test::UserStoreFile() + "\": " + noRoom);
    EXPECT_EQ(boxes[0].caption, "Zefo");
    // Saved again once there is room, and a later failure is said anew.
    EXPECT_TRUE(WriteRegStr(RegKey, "FNTS", "12"));
    {
      // With a single byte allowed, no store can be saved. The successful save just before means
      // that this failure is reported again, which brings both counts to two.
      const test::FileSizeLimit limit(1);
      EXPECT_FALSE(WriteRegStr(RegKey, "FNTN", big));
    }
    EXPECT_EQ(log.Lines().size(), 2);
    EXPECT_EQ(boxes.size(), 2u);
    // The presenter refers to `boxes`, which ends with this round, so the earlier one is put back
    // first.
    SetMessagePresenter(previous);
  }
}

TEST(Registry, UnreadableStoreIsNeitherReadNorOverwritten) {
  QDir().mkpath(test::UserStoreFile() + "/inside");  // a folder where the file belongs
  EXPECT_EQ(ReadRegStr(RegKey, "H"), "");
  // Even the root key is reported as absent. This differs from a missing file, which counts as an
  // empty store with an existing root key.
  EXPECT_FALSE(RegKeyExists(""));
  EXPECT_FALSE(MakeRegKey(RegKey));
  EXPECT_FALSE(WriteRegStr("", "H", "1"));
  // The inner folder is still there, so the failed writes did not clear away what stood in the
  // file's place.
  EXPECT_TRUE(QFileInfo(test::UserStoreFile() + "/inside").isDir());
}

TEST(Registry, UnwritableStoreFolderFailsQuietly) {
  // A plain file stands where the settings folder's parent should be, so the folder cannot be
  // created. This works for root as well, whom permissions would not stop.
  const QString file = test::NewTempDir("cfg") + "/not-a-folder";
  test::WriteFile(file, "x");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(file));
  EXPECT_FALSE(MakeRegKey(RegKey));
  EXPECT_FALSE(WriteRegStr("", "x", "1"));
  EXPECT_EQ(ReadRegStr("", "x"), "");
}

TEST(Registry, WithoutXdgConfigHomeTheStoreIsInDotConfig) {
  // The variable is set again before the next test. With it unset, the store goes to .config under
  // HOME, which does not exist yet in the new home and has to be made.
  qunsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(MakeRegKey(RegKey));
  EXPECT_TRUE(QFile::exists(QDir::homePath() + "/.config/zefo/current_user.reg"));
}

}  // namespace
}  // namespace zefo
