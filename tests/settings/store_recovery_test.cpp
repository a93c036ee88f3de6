// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged settings file read through the real store: what it lost of the
// first run's values comes back at their first-run texts, once.

#include "recorded_log.h"
#include "settings/first_run_values.h"
#include "settings/keys.h"
#include "settings/reg_format.h"
#include "settings/registry.h"
#include "store_paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>

#include <algorithm>
#include <ostream>
#include <string>

namespace zefo {
namespace {

// Each case writes a damaged file, lets the first registry call load it, then checks the values,
// the log line, the copy set aside and the file on disk. A second pass reads the same store again
// and expects equal values, an unchanged file and a silent log. The two tests at the end mark the
// limits: gaps in an undamaged file stay gaps, and the classes store is not filled with settings.
// Most expected texts are built from FirstRunValues(), while the names in the log line are spelled
// out by hand.
const QByteArray kKeyLine = "[SOFTWARE\\Quarvel\\Zefo\\" + QStringLiteral("Лёгкий").toUtf8() + "]\n";

// Names and texts go in without escaping, which holds only while none of them contains a quote, a
// backslash or a line break.
QByteArray AllFirstRunValues() {
  QByteArray lines;
  for (const FirstRunValue& value : FirstRunValues()) lines += '"' + value.name.toUtf8() + "\"=\"" + value.text + "\"\n";
  return lines;
}

struct RecoveryCase {
  const char* what;
  QByteArray file;
  bool keyKept;
  QMap<QString, QString> expected;  // value under RegKey -> text; "" for missing
  QString restored;                 // what the mend's log line names; empty: no line
};

void PrintTo(const RecoveryCase& c, std::ostream* os) {
  std::string name = c.what;
  std::replace(name.begin(), name.end(), ' ', '_');
  *os << name;
}

QStringList MendLines() {
  // This phrase is part of the message compared in full below, so the two must change together.
  return test::RecordedLog::Lines().filter(QStringLiteral("written again with their first-run values"));
}

class StoreRecovery : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(StoreRecovery, WhatSurvivedStaysAndTheLostFirstRunValuesComeBack) {
  const RecoveryCase& c = GetParam();
  QDir().mkpath(test::StoreFolder());
  test::WriteFile(test::UserStoreFile(), c.file);
  // Recording has to start before the next call, the first to touch the file, or the line about
  // the mend would be missed.
  test::RecordedLog log;

  EXPECT_EQ(RegKeyExists(RegKey), c.keyKept);
  for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
    EXPECT_EQ(ReadRegStr(RegKey, it.key()), it.value()) << it.key().toStdString();
  const QStringList mended = MendLines();
  if (c.restored.isEmpty()) {
    EXPECT_TRUE(mended.isEmpty()) << mended.join('\n').toStdString();
  } else {
    // One line covers all the lost values together, not one line for each.
    ASSERT_EQ(mended.size(), 1) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(mended[0], "zefo.settings: the damaged settings file lost " + c.restored +
                             "; written again with their first-run values");
  }
  EXPECT_EQ(QDir(test::StoreFolder()).entryList({"current_user.reg.corrupt-*"}, QDir::Files).size(), 1);

  // The mended store is on the disk, clean: the next reader, here or in
  // another process, finds the values and mends nothing again.
  const QByteArray written = test::ReadFile(test::UserStoreFile());
  const ParsedRegTree reread = ParseRegTree(written);
  ASSERT_FALSE(reread.damaged) << written.constData();
  for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
    const RegTree::Value* value = reread.tree.FindValue(RegKey, it.key());
    // A null QString equals an empty one, so a missing value matches an expected "".
    EXPECT_EQ(value != nullptr ? value->text : QString(), it.value()) << it.key().toStdString();
  }
  // Drops the line about the mend, so the last check sees just what the second pass logs.
  test::RecordedLog::Lines().clear();
  const QString elsewhere = qEnvironmentVariable("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(test::NewTempDir(QStringLiteral("other"))));
  // A read under another config folder comes in between, so the values checked next do not follow
  // straight on from the first load.
  ReadRegStr(RegKey, val::L);
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(elsewhere));
  for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
    EXPECT_EQ(ReadRegStr(RegKey, it.key()), it.value()) << it.key().toStdString();
  EXPECT_EQ(test::ReadFile(test::UserStoreFile()), written);
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
}

QMap<QString, QString> FirstRunTexts() {
  QMap<QString, QString> texts;
  for (const FirstRunValue& value : FirstRunValues()) texts[value.name] = QString::fromLatin1(value.text);
  return texts;
}

// The map is taken by value, so the caller's stays as it was. A change replaces a text or adds a
// name: {"BUF", ""} adds one that is expected to be missing.
QMap<QString, QString> With(QMap<QString, QString> texts, const QMap<QString, QString>& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) texts[it.key()] = it.value();
  return texts;
}

// The order counts, because the log line is compared as a whole string.
const QString kAllNames = QStringLiteral("L, T, H, W, SW, IV, PL, AIPV, AEQV, V, F1, F2, F3, F4, F5, F6, RT");

// In the first case "SW" has no quotes around its value and "RT" no closing one, so both are lost;
// "L" and "V" survive and are the two names left out of the restored list. In the second, both
// lines are broken and all names come back. In the third the damage is under another key, and the
// later "V"="0" wins over the first-run text. In the last the key's own section line is unclosed,
// so there is no key to mend.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoreRecovery,
    ::testing::Values(
        RecoveryCase{"the key kept some values",
                     kKeyLine + "\"L\"=\"abc\"\n\"SW\"=1\n\"V\"=\"55\"\nnot a line of the store\n\"BUF\"=\"7\"\n"
                                "\"RT\"=\"3\n",
                     true,
                     With(FirstRunTexts(), {{"L", "abc"}, {"V", "55"}, {"BUF", "7"}, {"AIP", ""}, {"R", ""}}),
                     "T, H, W, SW, IV, PL, AIPV, AEQV, F1, F2, F3, F4, F5, F6, RT"},
        RecoveryCase{"the key kept no value", kKeyLine + "\"L\"=\"100\n\"T\"\n", true,
                     With(FirstRunTexts(), {{"BUF", ""}}), kAllNames},
        RecoveryCase{"every first-run value survived",
                     kKeyLine + AllFirstRunValues() + "\"V\"=\"0\"\n[SOFTWARE\\Other]\n\"x\"=broken\n", true,
                     With(FirstRunTexts(), {{"V", "0"}}), {}},
        RecoveryCase{"the key was lost", "[SOFTWARE\\Quarvel]\n\"L\"=\"1\"\n[SOFTWARE\\Quarvel\\Zefo\\\n", false,
                     {{"L", ""}, {"SW", ""}}, {}}));

TEST(StoreRecovery, AStoreThatIsNotDamagedIsNotMended) {
  QDir().mkpath(test::StoreFolder());
  const QByteArray file = "; Zefo settings: HKEY_CURRENT_USER\n\n" + kKeyLine + "\"V\"=\"55\"\n";
  ASSERT_FALSE(ParseRegTree(file).damaged);
  test::WriteFile(test::UserStoreFile(), file);
  test::RecordedLog log;
  EXPECT_EQ(ReadRegStr(RegKey, val::V), "55");
  // The value is missing here too, but without damage a gap is taken as it stands.
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "");
  EXPECT_EQ(test::ReadFile(test::UserStoreFile()), file);
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
}

TEST(StoreRecovery, TheFileTypesStoreIsNeverGivenTheSettings) {
  QDir().mkpath(test::StoreFolder());
  test::WriteFile(test::ClassesStoreFile(), kKeyLine + "broken\n");
  // CurRoot is shared state that picks the store the calls below work on, so it is set back at the
  // end.
  CurRoot = RegRoot::ClassesRoot;
  // The key survives beside a damaged line, the same state that brings values back in the user's
  // store.
  EXPECT_TRUE(RegKeyExists(RegKey));
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "");
  CurRoot = RegRoot::CurrentUser;
}

}  // namespace
}  // namespace zefo
