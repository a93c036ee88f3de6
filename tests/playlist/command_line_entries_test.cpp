// SPDX-License-Identifier: GPL-3.0-or-later
// What the files of a command line add to the playlist: folders scanned as a
// drop scans them, playlists read, audio files kept by the start's rule.

#include "playlist/command_line_entries.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace zefo {
namespace {

// Lays out a temporary tree in which folders carry playlist and audio names, then asks two things
// of it. ClassifyCommandLineFile is given single paths, and ExpandCommandLine a whole list, whose
// result must hold the entries in list order. The list is expanded twice, differing only in the
// rule for files that are neither folder nor playlist. Both tests read the tree through r, the
// root as file name bytes.
class CommandLineFiles : public testing::Test {
 protected:
  void SetUp() override {
    const QString root = test::NewTempDir("cmdline");
    r = QFile::encodeName(root);
    QDir().mkpath(root + "/Album");
    QDir().mkpath(root + "/Album/Sub.mp3");
    for (const char* name : {"B.txt", "A.mp3", "C.OGG", ".hidden.mp3"}) test::WriteFile(root + "/Album/" + name, "x");
    QDir().mkpath(root + "/old.plf");
    test::WriteFile(root + "/old.plf/song.wav", "x");
    test::WriteFile(root + "/list.PLF", "/elsewhere/p1.mp3\r\n/elsewhere/p2.ogg\r\n");
    test::WriteFile(root + "/one.mp3", "x");
    test::WriteFile(root + "/notes.txt", "x");
  }
  QByteArray r;
};

TEST_F(CommandLineFiles, AFolderIsAFolderWhateverItsNameAndAPlaylistIsByItsName) {
  const struct {
    QByteArray path;
    CommandLineKind kind;
  } cases[] = {
      {r + "/Album", CommandLineKind::Folder},        {r + "/Album/", CommandLineKind::Folder},
      {r + "/old.plf", CommandLineKind::Folder},      {r + "/Album/Sub.mp3", CommandLineKind::Folder},
      {r + "/list.PLF", CommandLineKind::Playlist},   {r + "/missing.plf", CommandLineKind::Playlist},
      {r + "/old.plf/song.wav", CommandLineKind::Other}, {r + "/one.mp3", CommandLineKind::Other},
      {r + "/missing.mp3", CommandLineKind::Other},   {QByteArray(), CommandLineKind::Other},
      {r + QByteArray("/Album\0x", 8), CommandLineKind::Other},
  };
  // The case with an explicit length of 8 keeps its zero byte; cut at the zero it would name the
  // real Album folder and come out as Folder.
  for (const auto& c : cases) EXPECT_EQ(ClassifyCommandLineFile(c.path), c.kind) << c.path.toStdString();
}

TEST_F(CommandLineFiles, ExpandInTheirOrderFoldersAsADropScansThem) {
  const QByteArrayList files = {r + "/one.mp3", r + "/Album/", r + "/notes.txt", r + "/list.PLF",
                                r + "/missing.plf", r + "/old.plf", r + "/old.plf/song.wav"};
  const QByteArray a = r + "/Album/A.mp3", c = r + "/Album/C.OGG", song = r + "/old.plf/song.wav";
  const CommandLineEntries firstStart = ExpandCommandLine(files, OtherFiles::WithAllowedExtension);
  EXPECT_EQ(firstStart.errorCode, 0);
  // The song comes twice, once from the scan of old.plf and once by its own path, so duplicates
  // stay. The missing playlist adds nothing and still leaves errorCode at 0.
  EXPECT_EQ(firstStart.paths,
            (QList<QByteArray>{r + "/one.mp3", a, c, "/elsewhere/p1.mp3", "/elsewhere/p2.ogg", song, song}));
  const CommandLineEntries handedOver = ExpandCommandLine(files, OtherFiles::All);
  EXPECT_EQ(handedOver.paths, (QList<QByteArray>{r + "/one.mp3", a, c, r + "/notes.txt", "/elsewhere/p1.mp3",
                                                 "/elsewhere/p2.ogg", song, song}));
}

}  // namespace
}  // namespace zefo
