// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/keys.h"
#include "settings/reg_format.h"
#include "settings/registry.h"
#include "store_paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <ostream>
#include <string>

namespace zefo {
namespace {

// Checks the text form of the settings store, first in the parser and formatter alone, then
// through the registry calls on a real file. The parameterised cases parse a text and compare the
// result with the tree of a clean text, both formatted again, so a difference in keys or values
// shows as a difference in text. Two more tests cover parent keys, repeated names and a round
// trip. The last two put a bad file in place before their first registry call, then look for the
// untouched copy set aside and for what the store still answers.
struct ParseCase {
  const char* what;
  QByteArray text;
  bool damaged;
  QByteArray kept;  // a clean text of what must be read from `text`
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a case shows
// up as "unterminated_text" and not as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  std::string name = c.what;
  std::replace(name.begin(), name.end(), ' ', '_');
  *os << name;
}

QByteArray Written(const RegTree& tree) { return FormatRegTree(tree, "HKEY_CURRENT_USER"); }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// A damaged line is left out, and only it: every other key and value is read.
TEST_P(ParseTest, ReadsEveryLineOfTheStoreForm) {
  const ParseCase& c = GetParam();
  const ParsedRegTree parsed = ParseRegTree(c.text);
  EXPECT_EQ(parsed.damaged, c.damaged);
  const ParsedRegTree kept = ParseRegTree(c.kept);
  // The expected side must parse without damage, or a mistake in the case itself could make two
  // equally poor trees match.
  ASSERT_FALSE(kept.damaged);
  EXPECT_EQ(Written(parsed.tree), Written(kept.tree));
}

// In "unterminated text" the value of "x" has no closing quote before the line ends, so "x" is
// lost while "y" on the next line is read. In "unclosed section" the bad "[B" line also ends
// section A, so "y" is dropped instead of landing in A, and reading resumes at [C]. "binary junk"
// passes its length, as its first byte is zero. Test names use the index because a GoogleTest name
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(
        ParseCase{"empty file", "", false, ""},
        ParseCase{"comments and blank lines", "; a\n# b\n\n   \n", false, ""},
        ParseCase{"CR LF line ends", "[A]\r\n\"x\"=\"1\"\r\n", false, "[A]\n\"x\"=\"1\"\n"},
        ParseCase{"byte order mark", "\xEF\xBB\xBF[A]\n", false, "[A]\n"},
        ParseCase{"blanks around =", "[A]\n\"x\" = \"1\"\n", false, "[A]\n\"x\"=\"1\"\n"},
        ParseCase{"default value", "[A]\n@=\"d\"\n", false, "[A]\n@=\"d\"\n"},
        ParseCase{"root section", "[]\n\"x\"=\"1\"\n", false, "[]\n\"x\"=\"1\"\n"},
        ParseCase{"value before any section", "\"x\"=\"1\"\n[A]\n\"y\"=\"2\"\n", true, "[A]\n\"y\"=\"2\"\n"},
        ParseCase{"unterminated text", "[A]\n\"x\"=\"1\n\"y\"=\"2\"\n", true, "[A]\n\"y\"=\"2\"\n"},
        ParseCase{"unknown escape", "[A]\n\"x\"=\"\\q\"\n\"y\"=\"2\"\n", true, "[A]\n\"y\"=\"2\"\n"},
        ParseCase{"text after the value", "[A]\n\"x\"=\"1\" junk\n", true, "[A]\n"},
        ParseCase{"bare word", "[A]\nhello\n\"y\"=\"2\"\n", true, "[A]\n\"y\"=\"2\"\n"},
        // The values of a section that cannot be read belong to no key.
        ParseCase{"unclosed section", "[A]\n\"x\"=\"1\"\n[B\n\"y\"=\"2\"\n[C]\n\"z\"=\"3\"\n", true,
                  "[A]\n\"x\"=\"1\"\n[C]\n\"z\"=\"3\"\n"},
        ParseCase{"empty key name", "[A\\\\B]\n\"y\"=\"2\"\n[C]\n", true, "[C]\n"},
        ParseCase{"invalid UTF-8", "[A]\n\"x\"=\"\xC0\xAF\"\n\"y\"=\"\xD0\x81\"\n", true,
                  "[A]\n\"y\"=\"\xD0\x81\"\n"},
        ParseCase{"invalid UTF-8 in a section", "[\xFF]\n\"x\"=\"1\"\n[B]\n\"y\"=\"2\"\n", true,
                  "[B]\n\"y\"=\"2\"\n"},
        ParseCase{"binary junk", QByteArray("\x00\x01\x02\xff", 4), true, ""}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(StoreFormat, ParentsOfASectionExistAfterParsing) {
  // Both sections name the same key, as case does not count: "X" in the second replaces "x" in the
  // first, so the value ends as "2".
  const ParsedRegTree parsed = ParseRegTree("[A\\B\\C]\n\"x\"=\"1\"\n[a\\b\\c]\n\"X\"=\"2\"\n");
  ASSERT_FALSE(parsed.damaged);
  const RegTree* tree = &parsed.tree;
  EXPECT_NE(tree->FindKey("a"), nullptr);
  EXPECT_NE(tree->FindKey("a\\b"), nullptr);
  ASSERT_NE(tree->FindValue("A\\B\\C", "x"), nullptr);
  EXPECT_EQ(tree->FindValue("A\\B\\C", "x")->text, "2");  // the later line wins
}

TEST(StoreFormat, WrittenFileReadsBackUnchanged) {
  RegTree tree;
  // A key without values must get a section line of its own, or it would be gone after reading
  // back.
  tree.MakeKey("Top\\Empty");
  tree.MakeKey(RegKey);
  tree.SetValue(RegKey, "", "d");
  // The name holds a quote and a backslash and the text a real line break. All of them must be
  // escaped, since the parser works line by line and ends a text at a bare quote.
  tree.SetValue(RegKey, "q\"\\", "line\r\nbreak");
  const QByteArray text = FormatRegTree(tree, "HKEY_CURRENT_USER");
  const ParsedRegTree back = ParseRegTree(text);
  ASSERT_FALSE(back.damaged);
  // Comparing the second writing with the first covers keys, values and their order in one step.
  EXPECT_EQ(Written(back.tree), text);
  EXPECT_TRUE(text.contains("\"q\\\"\\\\\"=\"line\\r\\nbreak\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Top\\Empty]\n")) << text.toStdString();
}

QStringList CorruptCopies() {
  return QDir(test::StoreFolder()).entryList({"current_user.reg.corrupt-*"}, QDir::Files);
}

// One bad line no longer costs every setting: the file is kept aside whole,
// and the store goes on with everything else it held.
TEST(StoreFormat, DamagedStoreIsKeptAsideAndKeepsWhatStillParses) {
  QDir().mkpath(test::StoreFolder());
  // Two lines are bad: the bare sentence, and "T", which lacks its closing quote. "L" before them
  // and "W" after them must survive.
  const QByteArray damaged = "[SOFTWARE\\Quarvel]\n\"L\"=\"100\"\nthis is not a store\n\"T\"=\"7\n\"W\"=\"320\"\n";
  test::WriteFile(test::UserStoreFile(), damaged);

  EXPECT_EQ(ReadRegStr("SOFTWARE\\Quarvel", "L"), "100");
  // A lost value reads as an empty text, the same as one that was not there.
  EXPECT_EQ(ReadRegStr("SOFTWARE\\Quarvel", "T"), "");
  EXPECT_EQ(ReadRegStr("SOFTWARE\\Quarvel", "W"), "320");
  const QStringList aside = CorruptCopies();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(test::ReadFile(test::StoreFolder() + "/" + aside[0]), damaged);
  EXPECT_FALSE(ParseRegTree(test::ReadFile(test::UserStoreFile())).damaged) << "the store is clean again";

  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(WriteRegStr(RegKey, "L", "100"));
  EXPECT_EQ(ReadRegStr(RegKey, "L"), "100");
  EXPECT_EQ(ReadRegStr("SOFTWARE\\Quarvel", "W"), "320");
  // Still one copy: the store was already clean on disk, so the later writes and reads set nothing
  // aside.
  EXPECT_EQ(CorruptCopies().size(), 1);
}

TEST(StoreFormat, AWriteNeverOverwritesADamagedStore) {
  QDir().mkpath(test::StoreFolder());
  test::WriteFile(test::UserStoreFile(), "garbage\n");
  EXPECT_TRUE(MakeRegKey(RegKey));  // the first access of all is a change
  const QStringList aside = CorruptCopies();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(test::ReadFile(test::StoreFolder() + "/" + aside[0]), "garbage\n");
  // A second bad file in the same second gets a name of its own.
  test::WriteFile(test::UserStoreFile(), "more garbage\n");
  // The key made above was in the file just replaced, and the new text holds no section, so the
  // key is gone.
  EXPECT_FALSE(RegKeyExists(RegKey));
  EXPECT_EQ(CorruptCopies().size(), 2);
}

}  // namespace
}  // namespace zefo
