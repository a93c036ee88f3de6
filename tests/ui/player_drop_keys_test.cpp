// SPDX-License-Identifier: GPL-3.0-or-later
// The player window (offscreen) taking what the desktop hands it: files,
// folders and playlist files dropped on the list or elsewhere on the window,
// refused drops, an entry dragged to a new place, and the media keys. Drag
// events go through the window's own delivery, which picks the widget under
// the cursor as a real drag does.

#include "player_test_support.h"
#include "playlist/entry_import.h"
#include "playlist/file_url.h"
#include "playlist/playlist_commands.h"
#include "playlist/playlist_model.h"
#include "test_env.h"
#include "dialogs/opt_window.h"
#include "player/player_list_view.h"
#include "player/player_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>

namespace zefo {
namespace {

QByteArray FixturePath(const QString& name) { return QFile::encodeName(test::Fixture(name)); }

QUrl UrlOf(const QByteArray& path) { return QUrl(FileUrl(path)); }

// What one drag ends in.
struct DragResult {
  bool entered = false;
  Qt::DropAction enterAction = Qt::IgnoreAction;
  bool dropped = false;
  Qt::DropAction dropAction = Qt::IgnoreAction;
};

class PlayerDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFirstRunSettings();
    opt_ = std::make_unique<TOpt>();
    player_ = std::make_unique<TDarvPlayer>(*core_, *opt_);
    player_->SetPersonalDir(test::NewTempDir(QStringLiteral("personal")));
    ASSERT_TRUE(player_->FormCreate());
    player_->resize(320, 400);
    player_->ShowAppClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(player_.get()));
    list_ = test::Child<PlayerListView>(*player_, "PL");
  }
  void TearDown() override {
    player_->FormDestroy();
    player_.reset();
    opt_.reset();
  }

  // A point of the list's rows, in the window.
  QPoint InList(int x, int y) const { return list_->viewport()->mapTo(player_.get(), QPoint(x, y)); }
  // A point on the panel below the list.
  QPoint OnPanel() const { return test::Child<QWidget>(*player_, "ToolPan")->geometry().center() + QPoint(0, 2); }

  // Enters, moves and drops at `at` (window coordinates), as a drag offering `actions` would.
  DragResult Drag(QMimeData& data, QPoint at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                  bool drop = true) {
    QWindow* window = player_->windowHandle();
    DragResult result;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    result.entered = enter.isAccepted();
    result.enterAction = enter.dropAction();
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    if (!drop || !result.entered) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(window, &leave);
      return result;
    }
    QDropEvent dropped(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropped);
    result.dropped = dropped.isAccepted();
    result.dropAction = dropped.dropAction();
    return result;
  }
  DragResult DragFiles(const QList<QByteArray>& paths, QPoint at, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QByteArray& path : paths) urls.append(UrlOf(path));
    data.setUrls(urls);
    return Drag(data, at, actions);
  }
  // Lets the drop's import run to its end.
  void Settle() {
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    while (player_->Core().Import().Busy() && clock.elapsed() < 30000) QApplication::processEvents();
    EXPECT_FALSE(player_->Core().Import().Busy());
  }
  // A key of the keyboard, in the list (the media keys carry no text).
  void Press(Qt::Key key) { QTest::sendKeyEvent(QTest::Click, list_, key, QString(), Qt::NoModifier); }

  test::RecordedBoxes boxes_;
  std::unique_ptr<PlayerCore> core_ = std::make_unique<PlayerCore>();
  std::unique_ptr<TOpt> opt_;
  std::unique_ptr<TDarvPlayer> player_;
  PlayerListView* list_ = nullptr;
};

TEST_F(PlayerDropTest, FilesDroppedOnTheListAreAddedInDropOrder) {
  PlaylistModel& model = player_->Playlist();
  model.AddEntry("/earlier/entry.mp3");
  model.Select(0);
  const QList<QByteArray> files = {FixturePath("tone_5s.ogg"), FixturePath("id3v2_and_v1_5s.mp3"),
                                   FixturePath("cbr128_5s.mp3")};
  // A file manager offers to move; the player takes a copy, so nothing is deleted.
  const DragResult drag = DragFiles(files, InList(20, 5));
  EXPECT_TRUE(drag.entered);
  EXPECT_EQ(drag.enterAction, Qt::CopyAction);
  EXPECT_TRUE(drag.dropped);
  EXPECT_EQ(drag.dropAction, Qt::CopyAction);
  Settle();

  EXPECT_EQ(model.Paths(), (QList<QByteArray>{"/earlier/entry.mp3", files[0], files[1], files[2]}));
  EXPECT_EQ(model.Label(2), "Artist One - Title One, 00:05") << "labelled as the add-file command labels";
  EXPECT_EQ(model.SelectedIndex(), 3) << "the last added is selected";
  EXPECT_EQ(list_->currentIndex().row(), 3);
  EXPECT_EQ(player_->Presenter().PlayImageIndex(), 0) << "dropping plays nothing";
  for (const QByteArray& file : files) EXPECT_TRUE(QFile::exists(QFile::decodeName(file)));
  EXPECT_TRUE(boxes_.Boxes().isEmpty());
}

TEST_F(PlayerDropTest, AFolderAndAPlaylistDroppedOnTheWindowAddTheirEntries) {
  const QString folder = test::NewTempDir(QStringLiteral("Album"));
  QFile::copy(test::Fixture("cbr128_5s.mp3"), folder + "/B.mp3");
  QFile::copy(test::Fixture("tone_5s.ogg"), folder + "/a.ogg");
  test::WriteFile(folder + "/cover.jpg", "jpeg");
  const QString list = test::NewTempDir(QStringLiteral("lists")) + "/Mix.plf";
  test::WriteFile(list, FixturePath("id3v2_and_v1_5s.mp3") + "\r\n/gone/missing.mp3\r\n");

  // On the panel, not on the list: the window takes it.
  const DragResult drag = DragFiles({QFile::encodeName(folder), QFile::encodeName(list)}, OnPanel());
  EXPECT_TRUE(drag.entered);
  EXPECT_TRUE(drag.dropped);
  Settle();

  const QByteArray f = QFile::encodeName(folder);
  EXPECT_EQ(player_->Playlist().Paths(), (QList<QByteArray>{f + "/a.ogg", f + "/B.mp3", FixturePath("id3v2_and_v1_5s.mp3"),
                                                            "/gone/missing.mp3"}));
  EXPECT_EQ(player_->Playlist().Label(3), "missing, ??:??");
  EXPECT_EQ(player_->Playlist().SelectedIndex(), 3);
  EXPECT_NE(LastFolder, folder) << "a drop is not the folder browser";
}

TEST_F(PlayerDropTest, AnythingElseIsRefused) {
  const QString dir = test::NewTempDir(QStringLiteral("other"));
  test::WriteFile(dir + "/notes.txt", "text");
  const QByteArray notes = QFile::encodeName(dir + "/notes.txt");
  player_->Playlist().AddEntry("/earlier/entry.mp3");

  EXPECT_FALSE(DragFiles({notes}, InList(20, 5)).entered);
  EXPECT_FALSE(DragFiles({notes, QFile::encodeName(dir + "/missing.mp3")}, OnPanel()).entered);
  // A move is all the source offers: taking it would delete the file.
  EXPECT_FALSE(DragFiles({FixturePath("tone_5s.ogg")}, InList(20, 5), Qt::MoveAction).entered);
  // The link action does no harm.
  EXPECT_EQ(DragFiles({FixturePath("tone_5s.ogg")}, OnPanel(), Qt::LinkAction | Qt::MoveAction).enterAction,
            Qt::LinkAction);
  Settle();
  QMimeData web;
  web.setUrls({QUrl("https://example.org/song.mp3")});
  EXPECT_FALSE(Drag(web, InList(20, 5)).entered);
  QMimeData text;
  text.setText(QString::fromUtf8(FixturePath("tone_5s.ogg")));
  EXPECT_FALSE(Drag(text, OnPanel()).entered);
  Settle();

  EXPECT_EQ(player_->Playlist().Paths(), (QList<QByteArray>{"/earlier/entry.mp3", FixturePath("tone_5s.ogg")}));
}

TEST_F(PlayerDropTest, AnEntryDraggedWithinTheListMovesAndStaysSelected) {
  PlaylistModel& model = player_->Playlist();
  for (const char* path : {"/x/a.mp3", "/x/b.mp3", "/x/c.mp3", "/x/d.mp3"}) model.AddEntry(path);
  const int row = list_->visualRect(model.index(0)).height();
  ASSERT_GT(row, 0);

  const struct {
    int from;
    QPoint at;  // in the viewport
    const char* order;
    int selected;
  } cases[] = {
      {0, QPoint(10, 2 * row + row * 3 / 4), "bcad", 2},  // the lower half of c: after it
      {3, QPoint(10, row / 4), "dbca", 0},                // the upper half of the first row
      {1, QPoint(10, 10 * row), "dcab", 3},               // below the last row
      {2, QPoint(10, 2 * row + row / 4), "dcab", 2},      // onto itself
  };
  for (const auto& c : cases) {
    model.Select(c.from);
    const QByteArray moved = model.Path(c.from);
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(c.from)}));
    const DragResult drag = Drag(*data, list_->viewport()->mapTo(player_.get(), c.at), Qt::MoveAction);
    EXPECT_TRUE(drag.dropped) << c.order;
    EXPECT_EQ(drag.dropAction, Qt::MoveAction);
    QByteArray order;
    for (const QByteArray& path : model.Paths()) order += path.mid(3, 1);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(model.SelectedIndex(), c.selected) << "the selection follows the moved entry";
    EXPECT_EQ(model.Path(model.SelectedIndex()), moved);
    EXPECT_EQ(list_->currentIndex().row(), c.selected);
  }
  // An entry's drag let go off the list moves nothing.
  std::unique_ptr<QMimeData> data(model.mimeData({model.index(0)}));
  EXPECT_FALSE(Drag(*data, OnPanel(), Qt::MoveAction).entered);
  EXPECT_EQ(model.Path(0), "/x/d.mp3");
}

TEST_F(PlayerDropTest, MediaKeysRunTheTransportWhileTheWindowIsActive) {
  PlaylistModel& model = player_->Playlist();
  model.AddEntry(FixturePath("cbr128_5s.mp3"));
  model.AddEntry(FixturePath("tone_5s.ogg"));
  model.Select(0);
  Transport& t = player_->Playback();
  player_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(player_.get()));
  list_->setFocus();

  Press(Qt::Key_MediaPlay);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.PlayingPath(), model.Path(0));
  Press(Qt::Key_MediaPlay);  // the keyboard's play key toggles
  EXPECT_TRUE(t.Paused());
  Press(Qt::Key_MediaTogglePlayPause);
  EXPECT_FALSE(t.Paused());
  EXPECT_TRUE(t.IsPlaying());
  Press(Qt::Key_MediaPause);
  EXPECT_TRUE(t.Paused());
  Press(Qt::Key_MediaPause);  // pause only pauses
  EXPECT_TRUE(t.Paused());
  Press(Qt::Key_MediaNext);
  EXPECT_EQ(model.SelectedIndex(), 1);
  EXPECT_EQ(t.PlayingPath(), model.Path(1));
  Press(Qt::Key_MediaPrevious);
  EXPECT_EQ(model.SelectedIndex(), 0);
  EXPECT_EQ(t.PlayingPath(), model.Path(0));
  Press(Qt::Key_MediaStop);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.PlayingPath().isEmpty());
  EXPECT_EQ(model.Count(), 2) << "the list kept its keys for itself";
}

}  // namespace
}  // namespace zefo
