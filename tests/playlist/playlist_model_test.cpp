// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_playback.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "settings/io_error.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace zefo {
namespace {

using test::PathLabel;

// A model holding one entry per path "a", "b", ... labelled "L:a", "L:b", ...
struct ModelWith {
  // Goes through AddEntry, which selects each new entry: "ab" leaves index 1 selected. Tests that
  // need another start call Select themselves.
  explicit ModelWith(const QString& paths) {
    for (const QChar c : paths) model.AddEntry(QString(c).toUtf8());
  }
  // Joins the paths into one string such as "acb". This is readable only because the paths here
  // are single characters.
  QString Order() const {
    QString order;
    for (const QByteArray& p : model.Paths()) order += QString::fromUtf8(p);
    return order;
  }
  PlaylistModel model{PathLabel};
};

// One row of the table below: the starting entries and selection, the command, then the expected
// order and selection. An index of -1 means nothing is selected.
struct CommandCase {
  const char* name;
  QString entries;
  int selected;
  std::function<void(PlaylistModel&)> command;
  QString order;
  int selectedAfter;
};

class EditingCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(EditingCommand, KeepsBothListsInStepAndSelectsAsTheCommandSays) {
  const CommandCase& c = GetParam();
  ModelWith m(c.entries);
  // Undoes the selection left by filling the model; -1 clears it.
  m.model.Select(c.selected);
  c.command(m.model);
  EXPECT_EQ(m.Order(), c.order);
  EXPECT_EQ(m.model.SelectedIndex(), c.selectedAfter);
  // Sizes come first, because the loop below reads both lists by the same index.
  ASSERT_EQ(m.model.Labels().size(), m.model.Paths().size());
  // Each label is worked out afresh from its path, which catches a command that moves or removes
  // an entry in one list but not in the other.
  for (int i = 0; i < m.model.Count(); ++i) EXPECT_EQ(m.model.Label(i), PathLabel(m.model.Path(i)));
}

// The wrappers give the commands one signature, so a table row can hold any of them.
const auto Del = [](PlaylistModel& m) { m.RemoveSelected(); };
const auto DelOther = [](PlaylistModel& m) { m.RemoveOthers(); };
const auto Up = [](PlaylistModel& m) { m.MoveSelectedUp(); };
const auto Down = [](PlaylistModel& m) { m.MoveSelectedDown(); };
const auto Sort = [](PlaylistModel& m) { m.Sort(); };

// Three selection rules are at work. Deleting keeps the row number, or takes the new last row:
// "abc" at 1 gives "ac" at 1, at 2 gives "ab" at 1. Moving follows the entry: "abc" at 2 moved up
// gives "acb" at 1. Sorting keeps the row and not the entry: "cab" at 0 had c selected, and "abc"
// at 0 has a.
INSTANTIATE_TEST_SUITE_P(
    Rules, EditingCommand,
    testing::Values(
        CommandCase{"DeleteOnEmptyList", "", -1, Del, "", -1},
        CommandCase{"DeleteWithoutSelection", "abc", -1, Del, "abc", -1},
        CommandCase{"DeleteFirstSelectsTheOneMovedUp", "abc", 0, Del, "bc", 0},
        CommandCase{"DeleteMiddle", "abc", 1, Del, "ac", 1},
        CommandCase{"DeleteLastSelectsNewLast", "abc", 2, Del, "ab", 1},
        CommandCase{"DeleteOnlyEntryEmptiesTheList", "a", 0, Del, "", -1},
        CommandCase{"DeleteRestOnEmptyList", "", -1, DelOther, "", -1},
        CommandCase{"DeleteRestWithoutSelection", "abc", -1, DelOther, "abc", -1},
        CommandCase{"DeleteRestKeepsSelected", "abc", 1, DelOther, "b", 0},
        CommandCase{"DeleteRestOfOne", "a", 0, DelOther, "a", 0},
        CommandCase{"UpOnEmptyList", "", -1, Up, "", -1},
        CommandCase{"UpWithoutSelection", "abc", -1, Up, "abc", -1},
        CommandCase{"UpOnFirst", "abc", 0, Up, "abc", 0},
        CommandCase{"UpFollowsTheEntry", "abc", 2, Up, "acb", 1},
        CommandCase{"UpOfOne", "a", 0, Up, "a", 0},
        CommandCase{"DownOnEmptyList", "", -1, Down, "", -1},
        CommandCase{"DownWithoutSelection", "abc", -1, Down, "abc", -1},
        CommandCase{"DownOnLast", "abc", 2, Down, "abc", 2},
        CommandCase{"DownFollowsTheEntry", "abc", 0, Down, "bac", 1},
        CommandCase{"DownOfOne", "a", 0, Down, "a", 0},
        CommandCase{"SortOnEmptyList", "", -1, Sort, "", -1},
        CommandCase{"SortKeepsTheSelectedRow", "cab", 0, Sort, "abc", 0},
        CommandCase{"SortWithoutSelection", "cab", -1, Sort, "abc", -1}),
    [](const testing::TestParamInfo<CommandCase>& param) { return param.param.name; });

TEST(PlaylistModel, AddEntryAppendsAndSelectsTheNewLastEntry) {
  ModelWith m("ab");
  EXPECT_EQ(m.model.SelectedIndex(), 1);
  // Moves the selection off the end, so the test tells appending from inserting after the selected
  // entry.
  m.model.Select(0);
  m.model.AddEntry("a");  // duplicates are allowed
  EXPECT_EQ(m.Order(), "aba");
  EXPECT_EQ(m.model.SelectedIndex(), 2);
  EXPECT_EQ(m.model.Label(2), m.model.Label(0));
}

TEST(PlaylistModel, SelectOutsideTheListSelectsNothing) {
  ModelWith m("ab");
  // For two entries, 2 is the first index past the end.
  for (const int bad : {-5, 2, 100}) {
    // A valid selection first, so each bad index has something to clear.
    m.model.Select(0);
    m.model.Select(bad);
    EXPECT_EQ(m.model.SelectedIndex(), -1) << bad;
  }
  // Reading outside the list gives empty values and does not fail.
  EXPECT_EQ(m.model.Label(-1), QString());
  EXPECT_EQ(m.model.Path(7), QByteArray());
}

TEST(PlaylistModel, FailedLabelLeavesBothListsUnchanged) {
  ModelWith m("ab");
  m.model.Select(0);
  // Swapped in after filling, so only the next AddEntry fails. The label must be made before
  // either list is touched, or a path would be left without its label.
  m.model.SetLabeller([](const QByteArray&) -> QString { throw IoError(5); });
  EXPECT_THROW(m.model.AddEntry("c"), IoError);
  EXPECT_EQ(m.Order(), "ab");
  EXPECT_EQ(m.model.SelectedIndex(), 0);
}

TEST(PlaylistModel, ClearPLEmptiesThenStopsPlayback) {
  // Playback is stopped even when there was nothing to clear.
  for (const QString& entries : {QString(), QStringLiteral("ab")}) {
    ModelWith m(entries);
    test::FakePlayback playback;
    ClearPlaylist(m.model, playback);
    EXPECT_EQ(m.model.Count(), 0);
    EXPECT_EQ(m.model.SelectedIndex(), -1);
    EXPECT_EQ(playback.calls, QStringList{"stop"});
  }
}

TEST(PlaylistModel, ListViewSeesLabelsAndPaths) {
  ModelWith m("ab");
  EXPECT_EQ(m.model.rowCount(), 2);
  EXPECT_EQ(m.model.data(m.model.index(1)).toString(), "L:b");
  EXPECT_EQ(m.model.data(m.model.index(0), PlaylistModel::PathRole).toByteArray(), "a");
  // Row 2 is past the end, and a view asking for it gets an invalid value.
  EXPECT_FALSE(m.model.data(m.model.index(2)).isValid());
  // Changes the shown text only; the path keeps its value.
  m.model.SetLabel(1, "tagged");
  EXPECT_EQ(m.model.Label(1), "tagged");
  EXPECT_EQ(m.model.Path(1), "b");
}

TEST(PlaylistModel, BulkCommandsAreOneModelChangeEach) {
  ModelWith m("dcbae");
  // The spies start after the model is filled, so its five single insertions are not counted.
  QSignalSpy resets(&m.model, &QAbstractItemModel::modelReset);
  QSignalSpy layouts(&m.model, &QAbstractItemModel::layoutChanged);
  QSignalSpy inserts(&m.model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removes(&m.model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moves(&m.model, &QAbstractItemModel::rowsMoved);

  // The order runs "dcbae", then "abcde" sorted, "abcdexyz" after the append, and "bacdexyz" once
  // a has moved down a row.
  m.model.Sort();
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(resets.count(), 0);
  m.model.AppendEntries({{"x", "x"}, {"y", "y"}, {"z", "z"}});
  EXPECT_EQ(inserts.count(), 1);
  m.model.Select(0);
  m.model.MoveSelectedDown();
  EXPECT_EQ(moves.count(), 1);
  EXPECT_EQ(m.Order(), "bacdexyz");
  m.model.RemoveSelected();
  EXPECT_EQ(removes.count(), 1);
  m.model.RemoveOthers();
  // Removing the others counts as a reset, and Clear below adds the second.
  EXPECT_EQ(resets.count(), 1);
  m.model.Clear();
  EXPECT_EQ(resets.count(), 2);
}

TEST(PlaylistModel, SelectionSignalFollowsDeletionEvenOnTheSameRow) {
  ModelWith m("abc");
  m.model.Select(1);
  QSignalSpy selected(&m.model, &PlaylistModel::selectedIndexChanged);
  // Deleting b puts c on row 1. The number stays 1 but the entry is another one, so the signal
  // must still be sent, or listeners would go on showing b.
  m.model.RemoveSelected();
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
}

TEST(PlaylistModel, MovedEntryLandsAtItsNewIndexAndStaysSelected) {
  const struct {
    // The target is the index the entry has after the move, not the row it is put before: 0 to 3
    // turns "abcd" into "bcda".
    int from, to;
    const char* order;
  } cases[] = {{0, 3, "bcda"}, {3, 0, "dabc"}, {1, 2, "acbd"}, {2, 1, "acbd"}, {2, 2, "abcd"}};
  for (const auto& c : cases) {
    ModelWith m("abcd");
    // Most moves start from another row, so the moved entry has to become selected even if it was
    // not. Moving 2 to 2 announces no move and still selects 2.
    m.model.Select(0);
    QSignalSpy moved(&m.model, &QAbstractItemModel::rowsMoved);
    m.model.MoveEntry(c.from, c.to);
    EXPECT_EQ(m.Order(), c.order) << c.from << " to " << c.to;
    EXPECT_EQ(m.model.SelectedIndex(), c.to) << "the selection follows the moved entry";
    EXPECT_EQ(moved.count(), c.from == c.to ? 0 : 1);
  }
  ModelWith m("ab");
  m.model.Select(1);
  // An index outside 0 to 1 on either side makes the call do nothing, to the order or to the
  // selection.
  for (const auto& [from, to] : {std::pair{-1, 0}, {0, 2}, {2, 0}, {0, -1}}) m.model.MoveEntry(from, to);
  EXPECT_EQ(m.Order(), "ab");
  EXPECT_EQ(m.model.SelectedIndex(), 1);
}

TEST(PlaylistModel, ADragCarriesTheRowForThisProcessOnly) {
  ModelWith m("abc");
  // The caller owns the returned data.
  std::unique_ptr<QMimeData> data(m.model.mimeData({m.model.index(2)}));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(PlaylistModel::DraggedRow(data.get()), 2);
  EXPECT_TRUE(m.model.flags(m.model.index(0)) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(m.model.flags(m.model.index(0)) & Qt::ItemIsDropEnabled) << "drops land between entries";
  // The invalid index stands for the list itself, which must accept drops for them to land between
  // entries.
  EXPECT_TRUE(m.model.flags(QModelIndex()) & Qt::ItemIsDropEnabled);

  // The right type name is not enough: two numbers, a bare row, empty text and letters all give no
  // row.
  for (const char* forged : {"1:2", "2", "", "x:y"}) {
    QMimeData other;
    other.setData(PlaylistModel::kEntryRowMimeType, forged);
    EXPECT_EQ(PlaylistModel::DraggedRow(&other), std::nullopt) << forged;
  }
  // Dropped files carry no entry row, so they are told apart from a dragged entry.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/music/a.mp3")});
  EXPECT_EQ(PlaylistModel::DraggedRow(&files), std::nullopt);
}

TEST(PlaylistModel, KeepsTheItemModelContractThroughEveryCommand) {
  PlaylistModel model(PathLabel);
  // Any broken promise to a view (rows, signals, data) aborts the test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The order goes through "cabdef", "abdefc" and "afbdec" to "abcdef" once sorted. Deleting row 2
  // then takes c, and d moves up and is the one RemoveOthers keeps.
  for (const char* path : {"c", "a", "b", "d"}) model.AddEntry(path);
  model.AppendEntries({{QStringLiteral("L:e"), "e"}, {QStringLiteral("L:f"), "f"}});
  model.Select(1);
  model.MoveSelectedUp();
  model.MoveSelectedDown();
  model.MoveEntry(0, 5);
  model.MoveEntry(4, 1);
  model.Sort();
  model.SetLabel(0, QStringLiteral("relabelled"));
  model.Select(2);
  model.RemoveSelected();
  model.RemoveOthers();
  model.ReplaceEntries({{QStringLiteral("L:x"), "x"}, {QStringLiteral("L:y"), "y"}});
  model.Clear();
  // Adding after Clear shows that the model still works from empty.
  model.AddEntry("z");
  EXPECT_EQ(model.Paths(), QList<QByteArray>{"z"});
}

}  // namespace
}  // namespace zefo
