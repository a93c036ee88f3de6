// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_playback.h"
#include "playback/entry_labeller.h"
#include "playlist/playlist_commands.h"
#include "playlist/plf_file.h"
#include "settings/io_error.h"
#include "settings/message_box.h"
#include "settings/paths.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace zefo {
namespace {

using test::FakePlayback;
using test::PathLabel;
using test::RecordedBoxes;

// Runs the playlist commands on a real model and real temporary files, with a playback double that
// records its calls as strings. The tests write a list or a folder, run a command, then compare
// paths, labels, selection, recorded calls and message boxes. The fixture's labeller turns any
// path beginning with "bad" into an IoError, so the text of a list decides which entry fails and
// with which code. The folder tests derive from the same fixture and add a folder holding audio
// and other files.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// Fails with IoError(code) for every path that begins with "bad".
QString LabelOrFail(const QByteArray& path) {
  // The digits after "bad" become the code: "bad5" throws IoError(5).
  if (path.startsWith("bad")) throw IoError(path.mid(3).toInt());
  return PathLabel(path);
}

class PlaylistCommands : public testing::Test {
 protected:
  // Replaces the EntryLabeller the model is built with, so labels are plain "L:" plus the path and
  // need no audio files.
  PlaylistCommands() { model.SetLabeller(LabelOrFail); }
  QString Plf(const QByteArray& text) {
    const QString file = test::NewTempDir("cmd") + "/list.plf";
    test::WriteFile(file, text);
    return file;
  }
  PlaylistModel model{EntryLabeller()};
  FakePlayback playback;
  RecordedBoxes recorded;
};

TEST_F(PlaylistCommands, LoadReplacesThePlaylistAndSelectsEntryZero) {
  model.AddEntry("old");
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
  // The blank line is an entry of its own with an empty path, labelled "L:", and "c" counts
  // although no line end follows it.
  LoadPlaylist(model, Bytes(Plf("a\r\n\r\nc")));
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"a", "", "c"}));
  EXPECT_EQ(model.Labels(), (QList<QString>{"L:a", "L:", "L:c"}));
  EXPECT_EQ(model.SelectedIndex(), 0);
  // The view is told once that everything changed. Rows announced one by one would show up as
  // inserts here.
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(inserts.count(), 0);
  EXPECT_TRUE(playback.calls.isEmpty());
  EXPECT_TRUE(recorded.boxes.isEmpty());
}

TEST_F(PlaylistCommands, LfOnlyLoadsLikeCrLf) {
  LoadPlaylist(model, Bytes(Plf("a\nb\n")));
  const QList<QByteArray> lf = model.Paths();
  LoadPlaylist(model, Bytes(Plf("a\r\nb\r\n")));
  EXPECT_EQ(model.Paths(), lf);
  EXPECT_EQ(lf, (QList<QByteArray>{"a", "b"}));
}

TEST_F(PlaylistCommands, MissingOrEmptyFileLeavesAnEmptyPlaylistSilently) {
  // One path has no file and the other names a file of zero bytes. Both act as a list without
  // entries: no exception, no box.
  for (const QString& file : {test::TempRoot() + "/none.plf", Plf("")}) {
    // Added in each round, so there is something to lose before the load.
    model.AddEntry("old");
    LoadPlaylist(model, file);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.SelectedIndex(), -1);
  }
  EXPECT_TRUE(recorded.boxes.isEmpty());
}

TEST_F(PlaylistCommands, LabelFailureKeepsTheEntriesBeforeItAndRisesAgain) {
  // What is kept is the run of entries before the first failing line. With "a\nb\nbad5\nc\n" that
  // is a and b; c is lost although its own label would succeed. With two bad lines the code of the
  // first one, 2, must come out.
  const struct {
    QByteArray text;
    QList<QByteArray> kept;
    int code;
  } cases[] = {{"a\nb\nbad5\nc\n", {"a", "b"}, 5}, {"bad7\na\n", {}, 7}, {"a\nbad2\nbad3\n", {"a"}, 2}};
  for (const auto& c : cases) {
    // In the "bad7" case nothing is kept, so an empty list afterwards also proves that "old" went.
    model.AddEntry("old");
    try {
      LoadPlaylist(model, Bytes(Plf(c.text)));
      ADD_FAILURE() << "no error for " << c.text.constData();
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
    EXPECT_EQ(model.Paths(), c.kept);
    // The last kept entry is selected: two kept give index 1, none give -1.
    EXPECT_EQ(model.SelectedIndex(), static_cast<int>(c.kept.size()) - 1);
  }
}

TEST_F(PlaylistCommands, FirstFailureInFileOrderWinsAcrossWorkers) {
  QByteArray text;
  // Entry 3001 fails with 11 and entry 4500 with 12. If labels are made in parallel, the later
  // entry may fail first in time, yet the error reported must be the earlier one in the file.
  for (int i = 0; i < 5000; ++i) text += (i == 3001 ? "bad11" : i == 4500 ? "bad12" : QByteArray::number(i)) + "\r\n";
  // EXPECT_THROW checks only the type, so the inner catch compares the code and throws the same
  // error on.
  EXPECT_THROW(
      {
        try {
          LoadPlaylist(model, Bytes(Plf(text)));
        } catch (const IoError& e) {
          EXPECT_EQ(e.code(), 11);
          throw;
        }
      },
      IoError);
  // Entries 0 to 3000 stand before the failure, which makes 3001. The loop below reads up to index
  // 3000, so a wrong count has to end the test here.
  ASSERT_EQ(model.Count(), 3001);
  for (int i = 0; i < 3001; i += 250) EXPECT_EQ(model.Path(i), QByteArray::number(i));
  EXPECT_EQ(model.SelectedIndex(), 3000);
}

TEST_F(PlaylistCommands, SaveAndReloadGivesTheSamePathsWithRebuiltLabels) {
  model.SetLabeller(EntryLabeller());
  model.AddEntry(Bytes(test::Fixture("cbr128_5s.mp3")));
  model.AddEntry("/nowhere/Lost.mp3");
  // The file holds paths only, so this label cannot survive the round trip and must be built again
  // from the path.
  model.SetLabel(0, "stale");
  const QString file = test::NewTempDir("cmd") + "/saved.plf";
  SavePlaylist(model, file);
  const QList<QByteArray> saved = model.Paths();
  LoadPlaylist(model, file);
  EXPECT_EQ(model.Paths(), saved);
  EXPECT_EQ(model.Labels(), (QList<QString>{"cbr128_5s, 00:05", "Lost, ??:??"}));
  // Adding left the second entry selected; loading moves the selection to entry 0.
  EXPECT_EQ(model.SelectedIndex(), 0);
}

TEST_F(PlaylistCommands, SavingAnEmptyPlaylistWritesNoBytes) {
  // Earlier content makes the difference visible between emptying the file and leaving it alone.
  const QString file = Plf("old\r\n");
  SavePlaylist(model, file);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(test::ReadFile(file), QByteArray());
}

TEST_F(PlaylistCommands, PathsTheFormatCannotHoldAreReported) {
  // A line feed or carriage return inside a path would be taken for part of a line end on reading,
  // so the last two entries cannot be stored.
  model.AppendEntries({{"a", "/a.mp3"}, {"b", "/b\n.mp3"}, {"c", "/c\r.mp3"}});
  const QString file = test::NewTempDir("cmd") + "/saved.plf";
  SavePlaylist(model, file);
  EXPECT_EQ(test::ReadFile(file), "/a.mp3\r\n");
  ASSERT_EQ(recorded.boxes.size(), 1);
  EXPECT_TRUE(recorded.boxes[0].text.contains(file));
  // The text ends with the number of paths left out: three entries, one written, two reported.
  EXPECT_TRUE(recorded.boxes[0].text.endsWith(": 2.")) << recorded.boxes[0].text.toStdString();
  EXPECT_EQ(recorded.boxes[0].caption, "Zefo");
  EXPECT_EQ(model.Count(), 3);  // the playlist itself keeps them
}

TEST_F(PlaylistCommands, FailedSaveNamesTheFileAndKeepsThePlaylist) {
  model.AddEntry("a");
  const QString file = test::NewTempDir("cmd") + "/no/such/folder/x.plf";
  try {
    SavePlaylist(model, file);
    FAIL() << "no error";
  } catch (const PlaylistWriteError& e) {
    EXPECT_TRUE(e.message().contains(file));
  }
  EXPECT_EQ(model.Paths(), QList<QByteArray>{"a"});
}

TEST_F(PlaylistCommands, PlayPlaylistPlaysEntryZeroOfANonEmptyList) {
  PlayPlaylist(model, playback, Bytes(Plf("x\r\ny\r\n")));
  EXPECT_EQ(playback.calls, QStringList{"play x"});
  EXPECT_EQ(model.SelectedIndex(), 0);
  // Forget "play x", so the next check speaks for the empty list alone.
  playback.calls.clear();
  PlayPlaylist(model, playback, Bytes(Plf("")));
  EXPECT_TRUE(playback.calls.isEmpty());
  // The second entry fails while loading, so the error leaves before anything is played, though
  // "x" is already in the list.
  EXPECT_THROW(PlayPlaylist(model, playback, Bytes(Plf("x\r\nbad5\r\n"))), IoError);
  EXPECT_TRUE(playback.calls.isEmpty());
  EXPECT_EQ(model.Paths(), QList<QByteArray>{"x"});
}

class FolderCommands : public PlaylistCommands {
 protected:
  void SetUp() override {
    folder = test::NewTempDir("music");
    // Created out of order and with a text file among them, so sorting and filtering both show.
    // The content is no audio, so the choice rests on the names.
    for (const char* name : {"b.ogg", "a.mp3", "notes.txt"}) test::WriteFile(folder + "/" + name, "x");
    f = Bytes(folder);
  }
  QString folder;
  QByteArray f;
};

TEST_F(FolderCommands, AddFolderAppendsAndSelectsTheLastAdded) {
  model.AddEntry("old");
  model.Select(0);
  QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
  AddFolder(model, folder);
  // Both files arrive as a single insertion.
  EXPECT_EQ(inserts.count(), 1);
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"old", f + "/a.mp3", f + "/b.ogg"}));
  // "old" is 0 and the two files are 1 and 2.
  EXPECT_EQ(model.SelectedIndex(), 2);
  EXPECT_EQ(LastFolder, folder);
  EXPECT_TRUE(playback.calls.isEmpty());
}

TEST_F(FolderCommands, PlayFolderReplacesSelectsAndPlaysEntryZero) {
  model.AddEntry("old");
  PlayFolder(model, playback, folder);
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{f + "/a.mp3", f + "/b.ogg"}));
  EXPECT_EQ(model.SelectedIndex(), 0);
  EXPECT_EQ(playback.calls, QStringList{"play " + QString::fromUtf8(f) + "/a.mp3"});
}

TEST_F(FolderCommands, PlayFolderWithoutAudioEmptiesThePlaylistAndPlaysNothing) {
  const QString empty = test::NewTempDir("empty");
  model.AddEntry("old");
  PlayFolder(model, playback, empty);
  EXPECT_EQ(model.Count(), 0);
  // The folder is remembered even though it gave no entries.
  EXPECT_EQ(LastFolder, empty);
  EXPECT_TRUE(playback.calls.isEmpty());
}

TEST_F(FolderCommands, LabelFailureEndsTheScanAndPlaysNothing) {
  // Files are taken in name order, so a.mp3 is already labelled when b.ogg fails, and it stays in
  // the list.
  model.SetLabeller([](const QByteArray& path) -> QString {
    if (path.endsWith("b.ogg")) throw IoError(5);
    return PathLabel(path);
  });
  EXPECT_THROW(PlayFolder(model, playback, folder), IoError);
  EXPECT_EQ(model.Paths(), QList<QByteArray>{f + "/a.mp3"});
  EXPECT_EQ(model.SelectedIndex(), 0);
  EXPECT_TRUE(playback.calls.isEmpty());
}

TEST_F(PlaylistCommands, HandoffMutesStopsLoadsAndPlaysTheFirstEntry) {
  const QString handoff = RuntimeDir() + "/default.plf";
  test::WriteFile(handoff, "/music/first.mp3\r\n/music/second.mp3\r\n");
  model.AddEntry("old");
  ReceiveHandoff(model, playback, handoff);
  // The order matters: volume goes to 0 before the stop, and play comes last, once the new list is
  // loaded.
  EXPECT_EQ(playback.calls, (QStringList{"volume 0", "stop", "play /music/first.mp3"}));
  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"/music/first.mp3", "/music/second.mp3"}));
  EXPECT_EQ(model.SelectedIndex(), 0);
}

TEST_F(PlaylistCommands, HandoffWithoutEntriesStaysStoppedAndMuted) {
  const QString handoff = RuntimeDir() + "/default.plf";
  for (const bool present : {false, true}) {
    // The path is shared with the test above, which leaves a file there; the first round needs it
    // gone.
    QFile::remove(handoff);
    if (present) test::WriteFile(handoff, "");
    playback.calls.clear();
    model.AddEntry("old");
    ReceiveHandoff(model, playback, handoff);
    EXPECT_EQ(playback.calls, (QStringList{"volume 0", "stop"}));
    EXPECT_EQ(model.Count(), 0);
  }
}

TEST_F(PlaylistCommands, SaveAtExitWritesOnlyANonEmptyPlaylist) {
  const QString personal = test::NewTempDir("Zefo");
  const QString saved = personal + "/default.plf";
  test::WriteFile(saved, "/earlier/run.mp3\r\n");
  // The model is empty here, so the list saved by an earlier run must survive. SavePlaylist itself
  // would empty the file.
  SavePlaylistAtExit(model, personal);
  EXPECT_EQ(test::ReadFile(saved), "/earlier/run.mp3\r\n");
  model.AddEntry("/this/run.mp3");
  SavePlaylistAtExit(model, personal);
  EXPECT_EQ(test::ReadFile(saved), "/this/run.mp3\r\n");
  // The model holds an entry by now, so a write is really tried and the missing folder is an
  // error.
  EXPECT_THROW(SavePlaylistAtExit(model, personal + "/missing"), PlaylistWriteError);
}

}  // namespace
}  // namespace zefo
