// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the playlist from the desktop: dropped files, folders and
// playlist files, file URLs, a file handed over by the media controls, the
// stepwise import of many paths, and the log lines of what fails quietly.

#include "fake_playback.h"
#include "playlist/entry_import.h"
#include "playlist/file_url.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "recorded_log.h"
#include "settings/io_error.h"
#include "settings/message_box.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <chrono>
#include <thread>

namespace zefo {
namespace {

using test::FakePlayback;
using test::PathLabel;
using test::RecordedBoxes;

// Follows paths from outside into a PlaylistModel. ClassifyDropped and ExpandDropped turn a drop
// into a flat list of paths, EntryImport labels and appends such a list in steps driven by the
// event loop, and ReceiveFile replaces the playlist with what one path gives and starts playback.
// Tests of imports must therefore pump processEvents until Busy turns false. The Dropped fixture
// builds its folder tree before each test, while PathLabel, FakePlayback, RecordedBoxes and
// RecordedLog replace or record what lies around the model.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

TEST(FileUrl, PathBytesSurviveBothWays) {
  // The paths hold bytes that are not valid UTF-8 and the characters %, # and ?, which would
  // change a URL's meaning if left unescaped.
  const QByteArray paths[] = {"/music/a b.mp3", "/music/\xff\xfe name.ogg", "/music/50%/#1?.wav", "/"};
  for (const QByteArray& path : paths) {
    const QString url = FileUrl(path);
    EXPECT_TRUE(url.startsWith("file:///")) << url.toStdString();
    EXPECT_EQ(LocalFilePath(QUrl(url)), path) << url.toStdString();
  }
  EXPECT_EQ(FileUrl("/music/a b.mp3"), "file:///music/a%20b.mp3");
  // A relative path is completed with the working folder. The expected text escapes that folder
  // too, sparing its slashes, since it may hold spaces.
  EXPECT_EQ(FileUrl("rel/x.mp3"), "file://" + QString::fromLatin1(Bytes(QDir::currentPath()).toPercentEncoding("/")) +
                                      "/rel/x.mp3");
  EXPECT_EQ(LocalFilePath(QUrl("file://localhost/music/x.mp3")), QByteArray("/music/x.mp3"));
  // Refused in turn: another scheme, a foreign host, a path that does not start at the root, no
  // scheme at all, and an escaped zero byte.
  for (const char* other : {"http://host/x.mp3", "file://otherhost/x.mp3", "file:x.mp3", "x.mp3", "file:///a%00b"})
    EXPECT_EQ(LocalFilePath(QUrl(other)), std::nullopt) << other;
}

class Dropped : public testing::Test {
 protected:
  void SetUp() override {
    root = test::NewTempDir("drop");
    folder = root + "/Album";
    QDir().mkpath(folder);
    for (const char* name : {"B.txt", "A.mp3", "C.OGG", ".hidden.mp3"}) test::WriteFile(folder + "/" + name, "x");
    QDir().mkpath(folder + "/Sub.mp3");
    for (const char* name : {"one.mp3", "TWO.WAV", "x.mp3.bak", "notes.txt", "list.PLF"})
      test::WriteFile(root + "/" + name, "x");
    // Overwrites the "x" the loop above put there, so that the list names two files outside the
    // tree.
    test::WriteFile(root + "/list.PLF", "/elsewhere/p1.mp3\r\n/elsewhere/p2.ogg\r\n");
    r = Bytes(root);
  }
  QString root, folder;
  QByteArray r;
};

TEST_F(Dropped, EachEntryIsAFolderAPlaylistAnAudioFileOrNothing) {
  const struct {
    QByteArray path;
    DroppedKind kind;
  } cases[] = {
      {r + "/Album", DroppedKind::Folder},          {r + "/Album/", DroppedKind::Folder},
      {r + "/list.PLF", DroppedKind::Playlist},     {r + "/one.mp3", DroppedKind::Audio},
      {r + "/TWO.WAV", DroppedKind::Audio},         {r + "/x.mp3.bak", DroppedKind::Other},
      {r + "/notes.txt", DroppedKind::Other},       {r + "/missing.mp3", DroppedKind::Other},
      {r + "/Album/Sub.mp3", DroppedKind::Folder},  {"/dev/null", DroppedKind::Other},
      {QByteArray(), DroppedKind::Other},           {r + QByteArray("/one.mp3\0x", 10), DroppedKind::Other},
  };
  // Ten bytes keep the zero in the last path; cut there, it would name the real one.mp3 and count
  // as Audio.
  for (const auto& c : cases) EXPECT_EQ(ClassifyDropped(c.path), c.kind) << c.path.toStdString();
}

TEST_F(Dropped, ExpandsInDropOrderAsTheAddCommandsWould) {
  const DroppedEntries dropped =
      ExpandDropped({r + "/TWO.WAV", r + "/Album/", r + "/notes.txt", r + "/list.PLF", r + "/one.mp3"});
  EXPECT_EQ(dropped.errorCode, 0);
  // The folder as the folder scan lists it: by upper-cased name, audio names
  // only, no hidden files, no sub-folders.
  EXPECT_EQ(dropped.paths, (QList<QByteArray>{r + "/TWO.WAV", r + "/Album/A.mp3", r + "/Album/C.OGG",
                                              "/elsewhere/p1.mp3", "/elsewhere/p2.ogg", r + "/one.mp3"}));
}

TEST_F(Dropped, AnImportAppendsInStepsKeepingTheOrderAndSelectingTheLast) {
  QList<QByteArray> many;
  for (int i = 0; i < 3000; ++i) many.append("/many/" + QByteArray::number(i) + ".mp3");
  // Labelling takes a while, as reading real files does.
  PlaylistModel model([](const QByteArray& path) {
    // At 300 microseconds each, 3000 labels take at least 0.9 seconds, which spreads the import
    // over several event loop turns.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    return PathLabel(path);
  });
  model.AddEntry("old");
  EntryImport import(model);
  QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy finished(&import, &EntryImport::finished);

  import.Append(many);
  import.Append({"/after/last.mp3"});
  EXPECT_EQ(model.Count(), 1) << "nothing is labelled before the event loop runs";
  int turns = 0;
  // Each turn lets the import do some more work; Busy stays true until the second Append is done
  // as well, hence a single finished signal.
  while (import.Busy()) {
    QCoreApplication::processEvents();
    ++turns;
  }
  EXPECT_EQ(finished.count(), 1);
  EXPECT_GT(inserts.count(), 2) << "the paths came in several steps";
  EXPECT_GT(turns, 2);
  // One old entry, 3000 from the first Append and one from the second. Path i of the list
  // therefore sits in row i + 1.
  ASSERT_EQ(model.Count(), 3002);
  EXPECT_EQ(model.Path(1), "/many/0.mp3");
  EXPECT_EQ(model.Path(3000), "/many/2999.mp3");
  EXPECT_EQ(model.Path(3001), "/after/last.mp3");
  EXPECT_EQ(model.Label(3001), "L:/after/last.mp3");
  EXPECT_EQ(model.SelectedIndex(), 3001);
}

TEST_F(Dropped, ReplacingThePlaylistEndsAnImport) {
  QList<QByteArray> many;
  // The labeller does no waiting here, so the number of paths alone has to keep the import from
  // ending within one turn.
  for (int i = 0; i < 20000; ++i) many.append("/many/" + QByteArray::number(i) + ".mp3");
  PlaylistModel model(PathLabel);
  EntryImport import(model);
  QSignalSpy finished(&import, &EntryImport::finished);
  import.Append(many);
  import.Append({"/queued/behind.mp3"});
  QCoreApplication::processEvents();
  ASSERT_TRUE(import.Busy()) << "more than one step";
  ASSERT_GT(model.Count(), 0);
  // Clear ends both the running list and the one queued behind it, at once and with a finished
  // signal, before the event loop runs again.
  model.Clear();
  EXPECT_FALSE(import.Busy());
  EXPECT_EQ(finished.count(), 1);
  // A step still pending would run here and put entries into the emptied playlist.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(model.Count(), 0);
}

TEST_F(Dropped, AFailureEndsItsCommandOnlyAndIsShown) {
  RecordedBoxes recorded;
  PlaylistModel model([](const QByteArray& path) -> QString {
    if (path.startsWith("bad")) throw IoError(5);
    return PathLabel(path);
  });
  EntryImport import(model);
  import.Append({"a", "b", "bad", "c"});
  import.Append({"d", "e"}, 0);
  import.Append({"f"}, 21);
  while (import.Busy()) QCoreApplication::processEvents();

  // The throw at "bad" keeps a and b and drops c, and the next two commands still run. The 21
  // passed with f is reported once f is in, so the boxes come in the order 5, 21.
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"a", "b", "d", "e", "f"}));
  EXPECT_EQ(model.SelectedIndex(), 4);
  ASSERT_EQ(recorded.boxes.size(), 2);
  EXPECT_EQ(recorded.boxes[0].text, "I/O error 5");
  EXPECT_EQ(recorded.boxes[0].caption, "Zefo");
  EXPECT_EQ(recorded.boxes[1].text, "I/O error 21") << "a read failure comes after the entries before it";
}

TEST_F(Dropped, AHandedOverFileReplacesThePlaylistAndPlays) {
  PlaylistModel model(PathLabel);
  FakePlayback playback;
  model.AddEntry("old");

  ReceiveFile(model, playback, r + "/list.PLF");
  // Volume and stop come before the play call, and the playlist's first entry is the one played.
  EXPECT_EQ(playback.calls, (QStringList{"volume 0", "stop", "play /elsewhere/p1.mp3"}));
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"/elsewhere/p1.mp3", "/elsewhere/p2.ogg"}));
  EXPECT_EQ(model.SelectedIndex(), 0);

  // Any other path is one entry, whatever it is, as a second start hands it over.
  playback.calls.clear();
  ReceiveFile(model, playback, r + "/notes.txt");
  EXPECT_EQ(playback.calls, (QStringList{"volume 0", "stop", "play " + QString::fromUtf8(r) + "/notes.txt"}));
  EXPECT_EQ(model.Paths(), QList<QByteArray>{r + "/notes.txt"});

  playback.calls.clear();
  ReceiveFile(model, playback, r + "/gone.plf");
  // A missing list still silences and stops what was playing, then leaves an empty playlist with
  // nothing to play.
  EXPECT_EQ(playback.calls, (QStringList{"volume 0", "stop"}));
  EXPECT_EQ(model.Count(), 0);
}

TEST_F(Dropped, WhatFailsQuietlyIsLoggedOneLineEach) {
  PlaylistModel model(PathLabel);
  const QString list = root + "/broken.plf";
  test::WriteFile(list, Bytes(root) + "/one.mp3\r\n\r\n/gone/a.mp3\r\n/gone/b.mp3\r\n");
  {
    test::RecordedLog log;
    LoadPlaylist(model, list);
    // Four lines give four entries: the blank second line and the two missing files are loaded
    // too, besides being logged.
    EXPECT_EQ(model.Count(), 4) << "the playlist still loads as it stands";
    EXPECT_EQ(test::RecordedLog::Lines(),
              (QStringList{"zefo.playlist: " + list + ": line 2 names no file",
                           "zefo.playlist: " + list +
                               ": 2 line(s) name files that do not exist, the first line 3: /gone/a.mp3"}));
  }
  {
    // A list long enough to be looked up on several threads: the first
    // missing line is still the first, and the lines are told in order.
    QByteArray lines;
    for (int i = 1; i <= 2000; ++i) {
      if (i == 1500 || i == 1200) {
        lines += "/gone/" + QByteArray::number(i) + ".mp3\r\n";
      } else if (i == 700 || i == 1800) {
        lines += "\r\n";
      } else {
        lines += Bytes(root) + "/one.mp3\r\n";
      }
    }
    const QString longList = root + "/long.plf";
    test::WriteFile(longList, lines);
    test::RecordedLog log;
    LoadPlaylist(model, longList);
    EXPECT_EQ(test::RecordedLog::Lines(),
              (QStringList{"zefo.playlist: " + longList + ": line 700 names no file",
                           "zefo.playlist: " + longList + ": line 1800 names no file",
                           "zefo.playlist: " + longList +
                               ": 2 line(s) name files that do not exist, the first line 1200: /gone/1200.mp3"}));
  }
  {
    test::RecordedLog log;
    LoadPlaylist(model, root + "/missing.plf");
    EXPECT_EQ(test::RecordedLog::Lines(),
              QStringList{"zefo.playlist: cannot open the playlist " + root + "/missing.plf: No such file or directory"});
  }
  {
    test::RecordedLog log;
    LoadPlaylist(model, root + "/list.PLF");
    ExpandDropped({r + "/list.PLF", r + "/Album"});
    // Only the missing entries of list.PLF, twice: a good load says nothing else.
    ASSERT_EQ(test::RecordedLog::Lines().size(), 2);
    EXPECT_TRUE(test::RecordedLog::Lines()[0].contains("2 line(s) name files that do not exist"));
  }
  {
    test::RecordedLog log;
    const QString odd = root + "/odd\nname.plf";
    LoadPlaylist(model, odd);
    // A raw newline in the path would split the message; it is written as the four characters \x0a
    // instead.
    ASSERT_EQ(test::RecordedLog::Lines().size(), 1);
    EXPECT_TRUE(test::RecordedLog::Lines()[0].contains("odd\\x0aname.plf")) << "one line, whatever the path holds";
  }
}

}  // namespace
}  // namespace zefo
