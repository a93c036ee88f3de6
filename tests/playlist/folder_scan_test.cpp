// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/audio_extensions.h"
#include "playlist/folder_scan.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

// Checks which files of a folder are taken as audio. ExtAllowed judges a name alone,
// ListFolderFiles gives the names of a folder's regular files in sorted order, and ScanAudioFiles
// gives those with an audio name, joined to the folder. The lists are compared as bytes, since one
// file in the tree has a name that is not valid UTF-8; the tree also holds links, a folder and a
// pipe with audio names.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// Creates a file under its exact byte name, which need not be valid UTF-8.
void Touch(const QByteArray& path) {
  // Opens by raw bytes, as a name passed through QString could come out changed when it is not
  // valid UTF-8.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path.constData();
  ::close(fd);
}

TEST(ExtAllowed, SubstringTestAfterLowerCasingLatinLetters) {
  const std::pair<const char*, bool> cases[] = {
      {"Song.MP3", true},       {"track.mp3.txt", true}, {"notes.mp3s", true},   {"a.Mp2", true},
      {"b.mp1", true},          {"c.OgG", true},         {"d.WAV", true},        {"e.flac", true},
      {"f.Opus", true},         {"g.fla", false},        {"h.opu", false},       {"i.m4a", false},
      {"mp3", false},           {"", false},             {"x.m p3", false},      {"/music.mp3/readme.txt", true},
      {"песня.МР3", false}};  // Cyrillic letters that look like M and P
  // An allowed extension may stand anywhere, so track.mp3.txt and even a file in a folder called
  // music.mp3 pass, while a bare mp3 fails for want of the dot.
  for (const auto& [name, allowed] : cases) {
    EXPECT_EQ(ExtAllowed(QByteArray(name)), allowed) << name;
    EXPECT_EQ(ExtAllowed(QString::fromUtf8(name)), allowed) << name;
  }
  EXPECT_EQ(MyExts(), (QStringList{".mp3", ".mp2", ".mp1", ".ogg", ".wav", ".flac", ".opus"}));
}

class FolderScan : public testing::Test {
 protected:
  void SetUp() override {
    dir = test::NewTempDir("scan");
    for (const char* name : {"_z.mp3", "C.OGG", "x.mp3.bak", "B.txt", "A.mp3", "b.mp1", ".D.mp3"}) {
      test::WriteFile(dir + "/" + name, "data");
    }
    Touch(Bytes(dir) + "/\xff.mp3");  // not valid UTF-8
    ASSERT_TRUE(QDir(dir).mkdir("E.mp3"));
    test::WriteFile(dir + "/E.mp3/inner.mp3", "data");
    // Link targets are relative to the folder of the link. Only link.mp3 ends at a regular file;
    // the dangling link and the link to a folder are left out of the lists below.
    ASSERT_EQ(::symlink("A.mp3", Bytes(dir + "/link.mp3").constData()), 0);
    ASSERT_EQ(::symlink("missing.mp3", Bytes(dir + "/dangling.mp3").constData()), 0);
    ASSERT_EQ(::symlink("E.mp3", Bytes(dir + "/dirlink.mp3").constData()), 0);
    ASSERT_EQ(::mkfifo(Bytes(dir + "/pipe.mp3").constData(), 0600), 0);
  }

  QString dir;
};

TEST_F(FolderScan, ListsRegularFilesByUpperCasedName) {
  // Upper-cased, "_" (0x5F) comes after the letters; the invalid name after all.
  EXPECT_EQ(ListFolderFiles(Bytes(dir)), (QList<QByteArray>{"A.mp3", "b.mp1", "B.txt", "C.OGG", "link.mp3",
                                                             "x.mp3.bak", "_z.mp3", "\xff.mp3"}));
}

TEST_F(FolderScan, KeepsAudioNamesAndJoinsThemToTheFolder) {
  const QByteArray f = Bytes(dir);
  // B.txt drops out here, while x.mp3.bak stays by the substring test.
  EXPECT_EQ(ScanAudioFiles(f), (QList<QByteArray>{f + "/A.mp3", f + "/b.mp1", f + "/C.OGG", f + "/link.mp3",
                                                  f + "/x.mp3.bak", f + "/_z.mp3", f + "/\xff.mp3"}));
  // The folder is taken as given, a trailing "/" too.
  EXPECT_EQ(ScanAudioFiles(f + "/").first(), f + "//A.mp3");
}

TEST(FolderScanOf, MissingFolderOrFileGivesNothing) {
  const QString dir = test::NewTempDir("scan");
  test::WriteFile(dir + "/a.mp3", "data");
  EXPECT_TRUE(ScanAudioFiles(Bytes(dir + "/missing")).isEmpty());
  EXPECT_TRUE(ScanAudioFiles(Bytes(dir + "/a.mp3")).isEmpty());
  EXPECT_TRUE(ScanAudioFiles(QByteArray()).isEmpty());
}

}  // namespace
}  // namespace zefo
