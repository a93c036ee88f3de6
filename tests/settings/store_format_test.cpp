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

struct ParseCase {
  const char* what;
  QByteArray text;
  bool parses;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  std::string name = c.what;
  std::replace(name.begin(), name.end(), ' ', '_');
  *os << name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, AcceptsOnlyTheStoreForm) {
  EXPECT_EQ(ParseRegTree(GetParam().text).has_value(), GetParam().parses) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(
        ParseCase{"empty file", "", true},
        ParseCase{"comments and blank lines", "; a\n# b\n\n   \n", true},
        ParseCase{"CR LF line ends", "[A]\r\n\"x\"=\"1\"\r\n", true},
        ParseCase{"byte order mark", "\xEF\xBB\xBF[A]\n", true},
        ParseCase{"blanks around =", "[A]\n\"x\" = \"1\"\n", true},
        ParseCase{"default value", "[A]\n@=\"d\"\n", true},
        ParseCase{"root section", "[]\n\"x\"=\"1\"\n", true},
        ParseCase{"value before any section", "\"x\"=\"1\"\n", false},
        ParseCase{"unterminated text", "[A]\n\"x\"=\"1\n", false},
        ParseCase{"unknown escape", "[A]\n\"x\"=\"\\q\"\n", false},
        ParseCase{"text after the value", "[A]\n\"x\"=\"1\" junk\n", false},
        ParseCase{"bare word", "[A]\nhello\n", false},
        ParseCase{"unclosed section", "[A\n", false},
        ParseCase{"empty key name", "[A\\\\B]\n", false},
        ParseCase{"invalid UTF-8", "[A]\n\"x\"=\"\xC0\xAF\"\n", false},
        ParseCase{"binary junk", QByteArray("\x00\x01\x02\xff", 4), false}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(StoreFormat, ParentsOfASectionExistAfterParsing) {
  const auto tree = ParseRegTree("[A\\B\\C]\n\"x\"=\"1\"\n[a\\b\\c]\n\"X\"=\"2\"\n");
  ASSERT_TRUE(tree);
  EXPECT_NE(tree->FindKey("a"), nullptr);
  EXPECT_NE(tree->FindKey("a\\b"), nullptr);
  ASSERT_NE(tree->FindValue("A\\B\\C", "x"), nullptr);
  EXPECT_EQ(tree->FindValue("A\\B\\C", "x")->text, "2");  // the later line wins
}

TEST(StoreFormat, WrittenFileReadsBackUnchanged) {
  RegTree tree;
  tree.MakeKey("Top\\Empty");
  tree.MakeKey(RegKey);
  tree.SetValue(RegKey, "", "d");
  tree.SetValue(RegKey, "q\"\\", "line\r\nbreak");
  const QByteArray text = FormatRegTree(tree, "HKEY_CURRENT_USER");
  const auto back = ParseRegTree(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(FormatRegTree(*back, "HKEY_CURRENT_USER"), text);
  EXPECT_TRUE(text.contains("\"q\\\"\\\\\"=\"line\\r\\nbreak\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Top\\Empty]\n")) << text.toStdString();
}

QStringList CorruptCopies() {
  return QDir(test::StoreFolder()).entryList({"current_user.reg.corrupt-*"}, QDir::Files);
}

TEST(StoreFormat, UnparseableStoreIsKeptAsideAndTheStoreStartsEmpty) {
  QDir().mkpath(test::StoreFolder());
  const QByteArray nonsense = "[SOFTWARE\\Quarvel]\n\"L\"=\"100\"\nthis is not a store\n";
  test::WriteFile(test::UserStoreFile(), nonsense);

  EXPECT_EQ(ReadRegStr("SOFTWARE\\Quarvel", "L"), "");
  EXPECT_FALSE(RegKeyExists("SOFTWARE\\Quarvel"));
  const QStringList aside = CorruptCopies();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(test::ReadFile(test::StoreFolder() + "/" + aside[0]), nonsense);
  EXPECT_FALSE(QFile::exists(test::UserStoreFile()));

  ASSERT_TRUE(MakeRegKey(RegKey));
  ASSERT_TRUE(WriteRegStr(RegKey, "L", "100"));
  EXPECT_EQ(ReadRegStr(RegKey, "L"), "100");
  EXPECT_EQ(CorruptCopies().size(), 1);
}

TEST(StoreFormat, AWriteNeverOverwritesAnUnparseableStore) {
  QDir().mkpath(test::StoreFolder());
  test::WriteFile(test::UserStoreFile(), "garbage\n");
  EXPECT_TRUE(MakeRegKey(RegKey));  // the first access of all is a change
  const QStringList aside = CorruptCopies();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(test::ReadFile(test::StoreFolder() + "/" + aside[0]), "garbage\n");
  // A second bad file in the same second gets a name of its own.
  test::WriteFile(test::UserStoreFile(), "more garbage\n");
  EXPECT_FALSE(RegKeyExists(RegKey));
  EXPECT_EQ(CorruptCopies().size(), 2);
}

}  // namespace
}  // namespace zefo
