// SPDX-License-Identifier: GPL-3.0-or-later
// The playlists of other players: M3U and PLS text read into paths, and
// those files loaded, dropped, handed over and named on a command line as a
// .plf file is.

#include "fake_playback.h"
#include "playlist/command_line_entries.h"
#include "playlist/other_playlists.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_reading.h"
#include "recorded_log.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace zefo {
namespace {

using test::FakePlayback;
using test::PathLabel;

using Paths = QList<QByteArray>;

// Checks how M3U and PLS lists become paths and how the rest of the playlist code takes them.
// ParseM3u and ParsePls work on text and a folder prefix, and return the paths along with a count
// of the entries left out and the first of these. ReadPlaylist picks the rules by file name,
// supplies the list's folder and logs what was left out. The last test sends the same two files
// through loading, dropping, handing over and the command line.
TEST(M3u, EntriesInOrderWithoutCommentsRelativeOnesFromTheListsFolder) {
  const struct {
    const char* name;
    QByteArray text;
    Paths paths;
  } cases[] = {
      {"plain", "/m/a.mp3\n/m/b.ogg\n", {"/m/a.mp3", "/m/b.ogg"}},
      {"extended", "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n/m/a.mp3\r\n#EXTINF:-1,x\r\nb.ogg\r\n",
       {"/m/a.mp3", "/list/b.ogg"}},
      {"comments and blanks", "# a comment\n\n   \n  /m/a.mp3  \n\t#not a path\n", {"/m/a.mp3"}},
      {"CR alone, no last line end", "/m/a.mp3\r/m/b.mp3", {"/m/a.mp3", "/m/b.mp3"}},
      {"byte order mark", "\xEF\xBB\xBF#EXTM3U\nsub/a.mp3\n", {"/list/sub/a.mp3"}},
      {"relative with dots", "../up.wav\n./here.wav\n", {"/list/../up.wav", "/list/./here.wav"}},
      {"UTF-8 Cyrillic", "Альбом/песня.mp3\n", {"/list/" + QString("Альбом/песня.mp3").toUtf8()}},
      {"Windows-1251 bytes kept", "\xC0\xEB\xFC\xE1\xEE\xEC/\xEF\xE5\xF1\xED\xFF.mp3\n",
       {"/list/\xC0\xEB\xFC\xE1\xEE\xEC/\xEF\xE5\xF1\xED\xFF.mp3"}},
      {"file URLs", "file:///m/a%20b.mp3\nFILE://localhost/m/c.mp3\nfile:/m/d.mp3\nfile:///m/%FF.mp3\n",
       {"/m/a b.mp3", "/m/c.mp3", "/m/d.mp3", "/m/\xFF.mp3"}},
      {"a file URL's raw bytes", "file:///m/\xEF\xE5\xF1\xED\xFF.mp3\n", {"/m/\xEF\xE5\xF1\xED\xFF.mp3"}},
      {"a drive letter is a relative name here", "C:\\Music\\a.mp3\n", {"/list/C:\\Music\\a.mp3"}},
      {"empty", "", {}},
      {"only a header", "#EXTM3U\n", {}},
  };
  for (const auto& c : cases) {
    // The folder is put in front of a relative entry as plain text: ../up.wav becomes
    // /list/../up.wav, with the dots kept. Bytes that are not UTF-8 pass unchanged, and a file URL
    // is decoded, so %20 becomes a space.
    const OtherPlaylist list = ParseM3u(c.text, "/list/");
    EXPECT_EQ(list.paths, c.paths) << c.name;
    // Comments and blank lines are not entries, so they do not count as left out.
    EXPECT_EQ(list.leftOut, 0) << c.name;
  }
  EXPECT_EQ(ParseM3u("a.mp3\n", {}).paths, Paths{"a.mp3"}) << "a list of the working folder";
  EXPECT_EQ(ParseM3u("a.mp3\n", "/").paths, Paths{"/a.mp3"});
}

TEST(M3u, EntriesThatNameNoFileHereAreLeftOutAndCounted) {
  QByteArray text =
      "#EXTM3U\nhttp://radio.example/stream\n/m/a.mp3\nHTTPS://x.example/b.mp3\nfile://otherhost/m/c.mp3\n"
      "mms://x/y\nfile:relative.mp3\n/m/d.mp3\n";
  // The explicit lengths, 14 here and 9 below, carry the zero byte into the text; a plain literal
  // would end at it.
  text += QByteArray("zero\0byte.mp3\n", 14);
  text += QByteArray("/m/\0.mp3\n", 9);
  const OtherPlaylist list = ParseM3u(text, "/list/");
  EXPECT_EQ(list.paths, (Paths{"/m/a.mp3", "/m/d.mp3"}));
  // The seven are the http, https and mms addresses, the file URL with a foreign host, the one
  // with a relative path, and the two lines with a zero byte.
  EXPECT_EQ(list.leftOut, 7);
  EXPECT_EQ(list.firstLeftOutLine, 2);
  EXPECT_EQ(list.firstLeftOut, "http://radio.example/stream");
}

TEST(Pls, FileEntriesInTheOrderOfTheirNumbers) {
  const struct {
    const char* name;
    QByteArray text;
    Paths paths;
  } cases[] = {
      {"as written", "[playlist]\nFile1=/m/a.mp3\nTitle1=A\nLength1=210\nFile2=b.ogg\nNumberOfEntries=2\nVersion=2\n",
       {"/m/a.mp3", "/list/b.ogg"}},
      {"out of order, with gaps", "[playlist]\r\nfile10=/m/c.mp3\r\nFILE2=/m/b.mp3\r\nFile1 = /m/a.mp3 \r\n",
       {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}},
      {"the last of one number counts", "File1=/m/old.mp3\nFile1=/m/new.mp3\n", {"/m/new.mp3"}},
      {"not entries", "File=/m/x.mp3\nFileA=/m/y.mp3\nFile1x=/m/z.mp3\nFile1=\nTitle2=/m/t.mp3\nnoise\n", {}},
      {"a path holding =", "File1=/m/a=b.mp3\n", {"/m/a=b.mp3"}},
      {"byte order mark and URLs", "\xEF\xBB\xBF[playlist]\nFile1=file:///m/a%20b.mp3\nFile2=Альбом/1.mp3\n",
       {"/m/a b.mp3", "/list/" + QString("Альбом/1.mp3").toUtf8()}},
      {"a huge number", "File99999999999999999999=/m/a.mp3\nFile1=/m/b.mp3\n", {"/m/b.mp3"}},
  };
  for (const auto& c : cases) {
    // Keys match in any case and sort as numbers, so file10 follows FILE2. A key without a plain
    // number, an empty value or a number beyond 64 bits is skipped, and the check of leftOut shows
    // that such lines are not counted.
    const OtherPlaylist list = ParsePls(c.text, "/list/");
    EXPECT_EQ(list.paths, c.paths) << c.name;
    EXPECT_EQ(list.leftOut, 0) << c.name;
  }
  const OtherPlaylist radio = ParsePls("[playlist]\nFile1=/m/a.mp3\nFile2=http://radio.example:8000/\n", "/list/");
  EXPECT_EQ(radio.paths, Paths{"/m/a.mp3"});
  EXPECT_EQ(radio.leftOut, 1);
  EXPECT_EQ(radio.firstLeftOutLine, 3);
  EXPECT_EQ(radio.firstLeftOut, "http://radio.example:8000/");
}

class OtherPlaylists : public testing::Test {
 protected:
  void SetUp() override {
    root_ = test::NewTempDir("lists");
    r = QFile::encodeName(root_);
    QDir().mkpath(root_ + "/Альбом");
    test::WriteFile(root_ + "/road.m3u8", "#EXTM3U\n#EXTINF:10,Один\nАльбом/один.mp3\n#EXTINF:10,Два\nАльбом/два.mp3\n");
    test::WriteFile(root_ + "/radio.pls",
                    "[playlist]\nFile2=/m/b.ogg\nFile1=/m/a.mp3\nFile3=http://radio.example/live\nNumberOfEntries=3\n");
  }
  QByteArray Utf8(const char* text) const { return r + QString::fromUtf8(text).toUtf8(); }
  QString root_;
  QByteArray r;
};

TEST_F(OtherPlaylists, ReadByTheirNameWithTheListsFolderAndTheUrlsLogged) {
  const PlaylistFileContent road = ReadPlaylist(r + "/road.m3u8");
  EXPECT_TRUE(road.opened);
  EXPECT_EQ(road.paths, (Paths{Utf8("/Альбом/один.mp3"), Utf8("/Альбом/два.mp3")}));
  // Recording starts after road.m3u8 has been read, so the log checked below covers radio.pls
  // alone.
  test::RecordedLog log;
  EXPECT_EQ(ReadPlaylist(r + "/radio.pls").paths, (Paths{"/m/a.mp3", "/m/b.ogg"}));
  EXPECT_EQ(test::RecordedLog::Lines(),
            QStringList{"zefo.playlist: " + root_ +
                        "/radio.pls: 1 entry(ies) left out, naming no file on this machine, the first line 4: "
                        "http://radio.example/live"});
  // A .plf file keeps its own rules: a line is a path as it stands.
  test::WriteFile(root_ + "/same.plf", "#EXTM3U\nrelative.mp3\n");
  EXPECT_EQ(ReadPlaylist(r + "/same.plf").paths, (Paths{"#EXTM3U", "relative.mp3"}));
  EXPECT_FALSE(ReadPlaylist(r + "/missing.m3u").opened);
}

TEST_F(OtherPlaylists, LoadDropHandOverAndCommandLineAsAPlfFile) {
  PlaylistModel model(PathLabel);
  model.AddEntry("old");
  // The file on disk is radio.pls; where file names are case-sensitive, this name does not exist.
  LoadPlaylist(model, r + "/RADIO.PLS");
  EXPECT_EQ(model.Count(), 0) << "a missing list empties the playlist as a .plf does";
  LoadPlaylist(model, r + "/road.m3u8");
  EXPECT_EQ(model.Paths(), (Paths{Utf8("/Альбом/один.mp3"), Utf8("/Альбом/два.mp3")}));
  EXPECT_EQ(model.SelectedIndex(), 0);

  EXPECT_EQ(ClassifyDropped(r + "/radio.pls"), DroppedKind::Playlist);
  EXPECT_EQ(ClassifyDropped(r + "/road.m3u8"), DroppedKind::Playlist);
  EXPECT_EQ(ExpandDropped({r + "/radio.pls", r + "/road.m3u8"}).paths,
            (Paths{"/m/a.mp3", "/m/b.ogg", Utf8("/Альбом/один.mp3"), Utf8("/Альбом/два.mp3")}));

  FakePlayback playback;
  ReceiveFile(model, playback, r + "/radio.pls");
  // The first path by number is played, although File2 comes first in the file.
  EXPECT_EQ(playback.calls, (QStringList{"volume 0", "stop", "play /m/a.mp3"}));
  EXPECT_EQ(model.Paths(), (Paths{"/m/a.mp3", "/m/b.ogg"}));

  EXPECT_EQ(ClassifyCommandLineFile(r + "/road.m3u8"), CommandLineKind::Playlist);
  // The order of the arguments holds across lists, and under OtherFiles::All first.mp3 is kept
  // although the fixture creates no such file.
  EXPECT_EQ(ExpandCommandLine({"/m/first.mp3", r + "/road.m3u8", r + "/radio.pls"}, OtherFiles::All).paths,
            (Paths{"/m/first.mp3", Utf8("/Альбом/один.mp3"), Utf8("/Альбом/два.mp3"), "/m/a.mp3", "/m/b.ogg"}));
}

}  // namespace
}  // namespace zefo
