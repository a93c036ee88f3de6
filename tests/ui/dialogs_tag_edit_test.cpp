// SPDX-License-Identifier: GPL-3.0-or-later
// TTagEdit on the offscreen platform: the window, its controls, and what
// each way of closing it writes.

#include "playback/entry_labeller.h"
#include "dialogs/tag_edit_window.h"

#include "control_places.h"
#include "playlist/playlist_model.h"
#include "settings/message_box.h"
#include "taginfo/info_line.h"
#include "tags/id3v1.h"
#include "test_env.h"
#include "widgets/drop_down_list.h"
#include "widgets/screen_centre.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <cstring>

namespace zefo {
namespace {

// Drives a TTagEdit through its child controls, with a playlist and temporary files behind it, and
// checks both what the window shows and which bytes reach the disk. A typical test writes a file
// with File(), opens it with Open(), changes controls found by object name, closes the window in
// one way or another and reads the file back. The fixture replaces the message presenter by one
// that records every box, so warnings can be examined afterwards. The constructor binds the window
// before a test opens it, and the destructor puts the earlier presenter back.
class TagEditWindow : public ::testing::Test {
 protected:
  TagEditWindow() {
    // Besides the box, the lambda notes whether the window was up at that moment; afterwards it
    // would be too late to tell which of the two came first.
    previous_ = SetMessagePresenter([this](const MessageBoxSpec& box) {
      boxes_.append(box);
      visibleAtBox_ = window_.isVisible();
    });
    // The three player callbacks are stubs: a fixed text, a constant 0 and one that ignores its
    // argument, so these tests need no transport.
    window_.Bind(playlist_, info_, TagEditor::Player{[] { return QStringLiteral("\"Zefo\""); }, [] { return 0; },
                                                     [](const QString&) {}});
  }
  // The recording lambda holds `this`, so it must be replaced before the fixture goes, or a later
  // box would call into a destroyed object.
  ~TagEditWindow() override { SetMessagePresenter(previous_); }

  // A file of plain bytes and, when `title` is given, a tag with that title.
  QByteArray File(const QString& name, const QString& title = {}) {
    QByteArray bytes(4000, '\x55');
    // Null, not empty, means "no tag": File("plain.mp3") yields 4000 bytes, while an empty but
    // non-null title would still append a tag.
    if (!title.isNull()) {
      ID3v1Tag tag;
      BlankTag(tag);
      PutTagText(title, tag.Title);
      PutTagYear(2001, tag.Year);
      // The year 2001 and genre 9 are relied on elsewhere: tests that open a tagged file expect
      // exactly these values in the controls.
      tag.Genre = 9;
      bytes.append(reinterpret_cast<const char*>(&tag), sizeof tag);
    }
    const QString path = dir_ + "/" + name;
    test::WriteFile(path, bytes);
    // The playlist takes encoded file name bytes, so tests that read the file back go through
    // QFile::decodeName first.
    return QFile::encodeName(path);
  }
  // Adds `path`, selects it and opens the editor on it.
  void Open(const QByteArray& path) {
    playlist_.AddEntry(path);
    window_.xTagEdShowClick();
    // A failed ASSERT leaves only this helper, not the test that called it. It also requires the
    // helper to return void.
    ASSERT_TRUE(window_.isVisible());
  }

  QString dir_ = test::NewTempDir("tag-edit-window");
  QList<MessageBoxSpec> boxes_;
  bool visibleAtBox_ = false;
  PlaylistModel playlist_{EntryLabeller()};
  InfoLine info_;
  // Declared after playlist_ and info_, so it is destroyed before them and does not outlive the
  // objects passed to Bind.
  TTagEdit window_;

 private:
  MessagePresenter previous_;
};

TEST_F(TagEditWindow, IsAFixedNonModalWindowWithTheCloseBoxOnly) {
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Редактор тегов"));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window_.minimumSize(), QSize(296, 255));
  EXPECT_EQ(window_.maximumSize(), QSize(296, 255));
  EXPECT_TRUE(window_.isWindow());
  EXPECT_EQ(window_.windowModality(), Qt::NonModal);
  const Qt::WindowFlags flags = window_.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window_.windowIcon().isNull());
  EXPECT_EQ(window_.font().pixelSize(), 11);
  // The frame's size is centred, not the client area's, and within the part of the screen left
  // free by panels.
  EXPECT_EQ(window_.pos(), CentredTopLeft(window_.frameGeometry().size(),
                                          QGuiApplication::primaryScreen()->availableGeometry()));
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(TagEditWindow, ControlsSitAtTheirPlacesWithTheirTexts) {
  // Each label stands 15 pixels above its field, for example 10 over 25 and 130 over 145. The
  // right edges agree as well: 10 + 276, 70 + 216 and 170 + 116 all give 286, ten short of the
  // window's width of 296.
  test::ExpectPlaces(window_, {
      {"idTitle", test::Child<QLineEdit>(window_, "idTitle"), {10, 25, 276, 21}, nullptr},
      {"idTitleLabel", test::Child<QLabel>(window_, "idTitleLabel"), {10, 10, -1, -1}, "Название композиции :"},
      {"idArtist", test::Child<QLineEdit>(window_, "idArtist"), {10, 65, 276, 21}, nullptr},
      {"idArtistLabel", test::Child<QLabel>(window_, "idArtistLabel"), {10, 50, -1, -1}, "Артист или группа :"},
      {"idAlbum", test::Child<QLineEdit>(window_, "idAlbum"), {10, 105, 276, 21}, nullptr},
      {"idAlbumLabel", test::Child<QLabel>(window_, "idAlbumLabel"), {10, 90, -1, -1}, "Название альбома :"},
      {"idYearLabel", test::Child<QLabel>(window_, "idYearLabel"), {10, 130, -1, -1}, "Год :"},
      {"idYear", test::Child<QSpinBox>(window_, "idYear"), {10, 145, 56, 21}, nullptr},
      {"idGenreLabel", test::Child<QLabel>(window_, "idGenreLabel"), {70, 130, -1, -1}, "Жанр :"},
      {"idGenre", test::Child<DropDownList>(window_, "idGenre"), {70, 145, 216, 21}, nullptr},
      {"idComment", test::Child<QLineEdit>(window_, "idComment"), {10, 185, 276, 21}, nullptr},
      {"idCommentLabel", test::Child<QLabel>(window_, "idCommentLabel"), {10, 170, -1, -1}, "Комментарий :"},
      {"Agree", test::Child<QPushButton>(window_, "Agree"), {10, 220, 116, 26}, "Сохранить тег"},
      {"CancelEdit", test::Child<QPushButton>(window_, "CancelEdit"), {170, 220, 116, 26}, "Отменить"},
  });
}

TEST_F(TagEditWindow, TabGoesThroughTheFieldsInTheirOrderWithTheYearLast) {
  // The title stands at both ends of the list, so the eight Tab presses also prove that the order
  // wraps round after the year.
  QWidget* const order[] = {test::Child<QLineEdit>(window_, "idTitle"), test::Child<QLineEdit>(window_, "idArtist"), test::Child<QLineEdit>(window_, "idAlbum"), test::Child<DropDownList>(window_, "idGenre"),
                            test::Child<QLineEdit>(window_, "idComment"), test::Child<QPushButton>(window_, "CancelEdit"), test::Child<QPushButton>(window_, "Agree"), test::Child<QSpinBox>(window_, "idYear"), test::Child<QLineEdit>(window_, "idTitle")};
  window_.show();
  QApplication::setActiveWindow(&window_);
  // Qt reports a focus widget only in an active window; without this wait the loop could send its
  // first key to a null widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  test::Child<QLineEdit>(window_, "idTitle")->setFocus();
  for (std::size_t i = 1; i < std::size(order); ++i) {
    // The key goes to whatever has the focus now, so every step builds on the one before and one
    // wrong stop makes later steps fail too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    // The spin box's own edit field takes the focus for it.
    if (focus != nullptr && focus->parentWidget() == test::Child<QSpinBox>(window_, "idYear")) focus = test::Child<QSpinBox>(window_, "idYear");
    EXPECT_EQ(focus, order[i]) << "step " << i;
  }
}

TEST_F(TagEditWindow, HoldsTheGenresInTableOrderAndPickingOneShowsItsNumber) {
  // A wrong count ends the test here, before the rows are compared one by one. The order matters
  // because the row number is what a save stores as the tag's genre: row 3 is written as 3.
  ASSERT_EQ(test::Child<DropDownList>(window_, "idGenre")->count(), kGenreCount);
  for (int i = 0; i < kGenreCount; ++i) EXPECT_EQ(test::Child<DropDownList>(window_, "idGenre")->itemText(i), Genres[i]) << i;
  EXPECT_FALSE(test::Child<DropDownList>(window_, "idGenre")->isEditable());

  Open(File("tagged.mp3", QStringLiteral("Песня")));
  EXPECT_EQ(test::Child<QLabel>(window_, "idGenreLabel")->text(), QStringLiteral("Жанр : (9)"));
  test::Child<DropDownList>(window_, "idGenre")->setCurrentIndex(42);
  EXPECT_EQ(test::Child<QLabel>(window_, "idGenreLabel")->text(), QStringLiteral("Жанр : (42)"));
  // Row 0 is a genre like the others and has to show its number, not count as "none".
  test::Child<DropDownList>(window_, "idGenre")->setCurrentIndex(0);
  EXPECT_EQ(test::Child<QLabel>(window_, "idGenreLabel")->text(), QStringLiteral("Жанр : (0)"));
}

TEST_F(TagEditWindow, TypingInTheGenreListDropsItDownAndSearchesIt) {
  Open(File("tagged.mp3", QStringLiteral("Песня")));
  test::Child<DropDownList>(window_, "idGenre")->setFocus();
  ASSERT_FALSE(test::Child<DropDownList>(window_, "idGenre")->view()->isVisible());
  // The first letter goes to the closed list, the rest to the open one.
  auto type = [](QWidget* target, const QString& letter) {
    // The key code is 0, so only the event's text carries the letter, and the search has to work
    // from that text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(target, &press);
  };
  type(test::Child<DropDownList>(window_, "idGenre"), QStringLiteral("Ш"));
  ASSERT_TRUE(test::Child<DropDownList>(window_, "idGenre")->view()->isVisible());
  // The highlight in the open view and the box's own index are separate: typing moves the first to
  // 39 and leaves the second at the tag's 9.
  EXPECT_EQ(test::Child<DropDownList>(window_, "idGenre")->view()->currentIndex().row(), 39);  // "Шум"
  test::Child<DropDownList>(window_, "idGenre")->hidePopup();
  EXPECT_EQ(test::Child<DropDownList>(window_, "idGenre")->currentIndex(), 9);  // nothing chosen yet
}

TEST_F(TagEditWindow, EscInTheOpenGenreListClosesOnlyTheList) {
  Open(File("tagged.mp3", QStringLiteral("Было")));
  QApplication::setActiveWindow(&window_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  // Typed text that differs from the file's title would show up a cancel or a reload caused by the
  // first Esc.
  test::Child<QLineEdit>(window_, "idTitle")->setText(QStringLiteral("набрано"));
  auto* genre = test::Child<DropDownList>(window_, "idGenre");
  genre->setFocus();
  QTest::keyClick(genre, Qt::Key_F4);  // drops the list down, as the user does
  ASSERT_TRUE(genre->view()->isVisible());
  // Confirms that the list is the active popup, so that the Esc below tests the popup's handling
  // and not the window's.
  ASSERT_EQ(QApplication::activePopupWidget(), genre->view()->window());

  // The key goes where the open list has the keyboard.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(genre->view()->isVisible());
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(test::Child<QLineEdit>(window_, "idTitle")->text(), QStringLiteral("набрано"));
  // Closing the list by Esc picks nothing, so the genre read from the tag stays.
  EXPECT_EQ(genre->currentIndex(), 9);

  // With the list closed, Esc is the Cancel button again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(TagEditWindow, TheOpenGenreListShowsAFewRowsAsAComboBoxDoes) {
  Open(File("tagged.mp3", QStringLiteral("Было")));
  auto* genre = test::Child<DropDownList>(window_, "idGenre");
  genre->showPopup();
  ASSERT_TRUE(genre->view()->isVisible());
  const QWidget* popup = genre->view()->window();
  const int row = genre->view()->sizeHintForRow(0);
  // The limit below is a multiple of the row height, so a height of zero or less would make it
  // meaningless.
  ASSERT_GT(row, 0);
  // One row more than the visible limit leaves room for the view's frame: with 10 rows of 16
  // pixels the view may be up to 176 high.
  EXPECT_LE(genre->view()->height(), (genre->maxVisibleItems() + 1) * row);
  EXPECT_LE(popup->height(), genre->screen()->availableGeometry().height() / 2);
  // The popup has to start at the control's lower edge, with one pixel of overlap tolerated. A
  // list placed over the control would have a smaller top.
  EXPECT_GE(popup->geometry().top(), genre->mapToGlobal(QPoint(0, genre->height())).y() - 1) << "under the control";
  genre->hidePopup();
}

TEST_F(TagEditWindow, TheYearFieldTakesSignsAndLargeNumbersAndCountsOtherTextAsZero) {
  const struct {
    const char* typed;
    std::int32_t year;
  } cases[] = {
      {"1999", 1999}, {"-5", -5}, {"+12", 12}, {"123456789", 123456789}, {"-", 0}, {"+", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starting from 77 shows that the 0 expected for "-", "+" and empty text comes from reading
    // the text, not from a value left over.
    test::Child<QSpinBox>(window_, "idYear")->setValue(77);
    QLineEdit* edit = test::Child<QSpinBox>(window_, "idYear")->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    edit->del();
    // The keys arrive one at a time, so each partial text must be accepted too: "-5" passes
    // through a lone "-".
    QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    // The text must stay as typed, so "+12" keeps its sign on screen although the form gives 12.
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(window_.Form().year, c.year);
  }
  test::Child<QSpinBox>(window_, "idYear")->setValue(2000);
  test::Child<QSpinBox>(window_, "idYear")->stepBy(1);
  EXPECT_EQ(window_.Form().year, 2001);
}

TEST_F(TagEditWindow, TheNoTagWarningComesBeforeTheWindowAndTheFieldsOpenBlank) {
  // Leftover input makes the checks for blank fields below mean something; in a new window they
  // would be empty anyway.
  test::Child<QLineEdit>(window_, "idTitle")->setText(QStringLiteral("ввод с прошлого раза"));
  test::Child<QSpinBox>(window_, "idYear")->setValue(1234);
  Open(File("plain.mp3"));
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("Тег отсутствует, но Вы можете создать свой!"));
  // This was recorded inside the presenter, while the box was being shown.
  EXPECT_FALSE(visibleAtBox_);
  EXPECT_TRUE(test::Child<QLineEdit>(window_, "idTitle")->text().isEmpty());
  EXPECT_EQ(test::Child<QSpinBox>(window_, "idYear")->value(), 0);
  // With no tag the list stands at row 126, not at its first row, and the label's number follows
  // it.
  EXPECT_EQ(test::Child<DropDownList>(window_, "idGenre")->currentIndex(), 126);
  EXPECT_EQ(test::Child<QLabel>(window_, "idGenreLabel")->text(), QStringLiteral("Жанр : (126)"));
}

TEST_F(TagEditWindow, NothingOpensWithoutASelectedEntry) {
  // The first click meets an empty playlist, the second a filled one with its selection removed by
  // Select(-1). Neither may open the window or show a box.
  window_.xTagEdShowClick();
  playlist_.AddEntry(File("a.mp3"));
  playlist_.Select(-1);
  window_.xTagEdShowClick();
  EXPECT_FALSE(window_.isVisible());
  EXPECT_TRUE(boxes_.isEmpty());
  EXPECT_EQ(window_.Editor()->EditIndex(), -1);
}

TEST_F(TagEditWindow, CancelEscAndTheCloseBoxHideTheWindowWritingNothing) {
  const QByteArray path = File("tagged.mp3", QStringLiteral("Было"));
  // Whole files are compared, so a change outside the title would be noticed as well.
  const QByteArray before = test::ReadFile(QFile::decodeName(path));
  const struct {
    const char* name;
    std::function<void(TTagEdit&)> close;
  } cases[] = {
      {"Cancel", [](TTagEdit& w) { QTest::mouseClick(test::Child<QPushButton>(w, "CancelEdit"), Qt::LeftButton); }},
      {"Esc", [](TTagEdit& w) { QTest::keyClick(test::Child<QLineEdit>(w, "idTitle"), Qt::Key_Escape); }},
      {"close box", [](TTagEdit& w) { w.close(); }},
  };
  playlist_.AddEntry(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry is added once and the editor reopened on it in each pass, so a window hidden in
    // one way must open again for the next.
    window_.xTagEdShowClick();
    ASSERT_TRUE(window_.isVisible());
    QApplication::setActiveWindow(&window_);
    test::Child<QLineEdit>(window_, "idTitle")->setFocus();
    test::Child<QLineEdit>(window_, "idTitle")->setText(QStringLiteral("Стало"));
    c.close(window_);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(test::ReadFile(QFile::decodeName(path)), before);
  }
}

TEST_F(TagEditWindow, SaveHidesTheWindowAndWritesTheFields) {
  const QByteArray path = File("tagged.mp3", QStringLiteral("Было"));
  Open(path);
  EXPECT_EQ(test::Child<QLineEdit>(window_, "idTitle")->text(), QStringLiteral("Было"));
  EXPECT_EQ(test::Child<QSpinBox>(window_, "idYear")->value(), 2001);
  test::Child<QLineEdit>(window_, "idTitle")->setText(QStringLiteral("Стало"));
  test::Child<QLineEdit>(window_, "idArtist")->setText(QStringLiteral("Исполнитель"));
  test::Child<QSpinBox>(window_, "idYear")->setValue(1977);
  test::Child<DropDownList>(window_, "idGenre")->setCurrentIndex(3);
  QTest::mouseClick(test::Child<QPushButton>(window_, "Agree"), Qt::LeftButton);

  EXPECT_FALSE(window_.isVisible());
  ID3v1Tag tag;
  // The tag is read from the disk again, so the checks do not depend on what the window still
  // holds.
  ASSERT_TRUE(ReadTag(path, tag));
  EXPECT_EQ(TagText(tag.Title), QStringLiteral("Стало"));
  EXPECT_EQ(TagText(tag.Artist), QStringLiteral("Исполнитель"));
  EXPECT_EQ(TagYear(tag.Year), 1977);
  EXPECT_EQ(tag.Genre, 3);
  // The playlist label is rebuilt from the saved artist and title; the length stays unknown for
  // this file of filler bytes.
  EXPECT_EQ(playlist_.Label(0), QStringLiteral("Исполнитель - Стало, ??:??"));
}

TEST_F(TagEditWindow, BytesWithoutACharacterSurviveASaveOfTheOtherFields) {
  // 0x98 is the one byte Windows-1251 leaves without a character.
  ID3v1Tag tag;
  BlankTag(tag);
  std::memcpy(tag.Title, "Old", 3);
  // The literal is split because a hex escape takes in every hex digit after it, and B is one:
  // "\x98B" would be read as a single escape.
  std::memcpy(tag.Artist, "A\x98" "B", 3);
  std::memcpy(tag.Album, "\x98\xC0\x98", 3);
  std::memcpy(tag.Comment, "\x98", 1);
  const QString name = dir_ + "/odd.mp3";
  // The tag is laid down as raw bytes because File() takes its title as a QString, which could not
  // express this byte.
  test::WriteFile(name, QByteArray(4000, '\x55') + QByteArray(reinterpret_cast<const char*>(&tag), sizeof tag));
  const QByteArray path = QFile::encodeName(name);
  Open(path);
  test::Child<QLineEdit>(window_, "idTitle")->setText(QStringLiteral("Новое"));
  QTest::mouseClick(test::Child<QPushButton>(window_, "Agree"), Qt::LeftButton);

  ID3v1Tag saved;
  ASSERT_TRUE(ReadTag(path, saved));
  EXPECT_EQ(TagText(saved.Title), QStringLiteral("Новое"));
  // Four bytes are compared though three were stored: the zero after them shows that nothing was
  // added behind the text.
  EXPECT_EQ(QByteArray(saved.Artist, 4), QByteArray("A\x98" "B\0", 4));
  EXPECT_EQ(QByteArray(saved.Album, 4), QByteArray("\x98\xC0\x98\0", 4));
  EXPECT_EQ(QByteArray(saved.Comment, 2), QByteArray("\x98\0", 2));
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(TagEditWindow, SavingToAFileTooShortForATagSaysSo) {
  const QString name = dir_ + "/tiny.mp3";
  // An ID3v1 tag takes 128 bytes, so a file of 100 cannot hold one.
  test::WriteFile(name, QByteArray(100, '\x55'));
  Open(QFile::encodeName(name));
  boxes_.clear();  // the no-tag notice
  QTest::mouseClick(test::Child<QPushButton>(window_, "Agree"), Qt::LeftButton);

  // The refused save must leave the file as it was, neither longer nor overwritten.
  EXPECT_EQ(test::ReadFile(name), QByteArray(100, '\x55'));
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0].caption, QStringLiteral("Ошибка :"));
  EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("слишком короткий"))) << boxes_[0].text.toStdString();
  EXPECT_TRUE(boxes_[0].text.contains(name));
  // The box has to name this cause and not also claim that the file is unavailable.
  EXPECT_FALSE(boxes_[0].text.contains(QStringLiteral("недоступен"))) << boxes_[0].text.toStdString();
}

TEST_F(TagEditWindow, OpeningAgainReplacesUnsavedInput) {
  const QByteArray path = File("tagged.mp3", QStringLiteral("Было"));
  Open(path);
  test::Child<QLineEdit>(window_, "idTitle")->setText(QStringLiteral("не сохранено"));
  // The window is still open here, so this click has to load the file's tag again and not merely
  // raise the window.
  window_.xTagEdShowClick();
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(test::Child<QLineEdit>(window_, "idTitle")->text(), QStringLiteral("Было"));
}

}  // namespace
}  // namespace zefo
