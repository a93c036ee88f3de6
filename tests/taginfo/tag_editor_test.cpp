// SPDX-License-Identifier: GPL-3.0-or-later
// The tag editor's logic on real files: opening, the fields a tag opens
// with, and the saving steps with their checks of the playlist.

#include "file_size_limit.h"
#include "mutagen_reader.h"
#include "ordinary_user.h"
#include "playback/entry_labeller.h"
#include "playlist/entry_label.h"
#include "playlist/playlist_model.h"
#include "settings/io_error.h"
#include "settings/message_box.h"
#include "tag_builder.h"
#include "taginfo/info_line.h"
#include "taginfo/tag_editor.h"
#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

QByteArray PathOf(const QString& path) { return QFile::encodeName(path); }

// A tag as another program would have written it.
QByteArray RawTag(const QByteArray& title, const QByteArray& artist, std::uint8_t genre) {
  ID3v1Tag tag;
  // Blanks the record first, so the album and the comment, which are not set here, hold what
  // BlankTag leaves in them.
  BlankTag(tag);
  test::PutRaw(tag.Title, title);
  test::PutRaw(tag.Artist, artist);
  test::PutRaw(tag.Year, "1999");
  tag.Genre = genre;
  return test::TagBytes(tag);
}

// The editor runs on a real playlist, info line and files; only the player and the message boxes
// are stood in for. The boxes land in `boxes_`, the labels handed to the player in `shownLabels_`,
// and the tray hint is whatever `trayHint_` holds when the editor asks. A test opens an entry with
// OpenOn, takes the form from ShowTag, changes it and saves it with Agree.
class TagEditorTest : public ::testing::Test {
 protected:
  TagEditorTest() {
    // The presenter is global and its lambda holds `this`, so the destructor has to put the
    // previous one back before the fixture is gone.
    previous_ = SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.append(box); });
  }
  ~TagEditorTest() override { SetMessagePresenter(previous_); }

  // A copy of a short MP3 without a tag, with `tail` appended.
  QString AudioFile(const QString& name, const QByteArray& tail = {}) {
    const QString path = dir_ + "/" + name;
    test::WriteFile(path, Audio() + tail);
    return path;
  }
  static QByteArray Audio() {
    // Read once and shared by the tests of the process, which also use it as the expected audio
    // part of a saved file.
    static const QByteArray audio = test::ReadFile(test::Fixture("cbr128_5s.mp3"));
    return audio;
  }
  // Adds the files and opens the editor on entry `index`.
  void OpenOn(const QStringList& files, int index) {
    // Entries are added to those already in the playlist, so a test that calls this twice clears
    // the playlist in between for `index` to fit.
    for (const QString& file : files) playlist_.AddEntry(PathOf(file));
    playlist_.Select(index);
    // A failed ASSERT here leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(editor_.OpenSelected());
  }

  QString dir_ = test::NewTempDir("tag-editor");
  QList<MessageBoxSpec> boxes_;
  PlaylistModel playlist_{EntryLabeller()};
  InfoLine info_;
  QString trayHint_ = QStringLiteral("\"Zefo\"");
  QStringList shownLabels_;
  // Declared after `playlist_` and `info_`, which it is built with, so it is also destroyed before
  // them. The lambdas read the members at the time of the call, so a test may set `trayHint_`
  // after construction.
  TagEditor editor_{playlist_, info_,
                    TagEditor::Player{[this] { return trayHint_; }, [] { return 5; },
                                      [this](const QString& label) { shownLabels_.append(label); }}};

 private:
  MessagePresenter previous_;
};

TEST_F(TagEditorTest, OpensOnlyForASelectedEntry) {
  EXPECT_FALSE(editor_.OpenSelected());  // empty playlist
  EXPECT_TRUE(editor_.EditPath().isEmpty());
  EXPECT_EQ(editor_.EditIndex(), -1);

  const QString a = AudioFile("a.mp3");
  const QString b = AudioFile("b.mp3");
  OpenOn({a, b}, 1);
  EXPECT_EQ(editor_.EditPath(), PathOf(b));
  EXPECT_EQ(editor_.EditIndex(), 1);

  // With nothing selected, opening is refused and the entry opened before stays the edited one:
  // path b, index 1.
  playlist_.Select(-1);
  EXPECT_FALSE(editor_.OpenSelected());
  EXPECT_EQ(editor_.EditPath(), PathOf(b));
  EXPECT_EQ(editor_.EditIndex(), 1);
  EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(TagEditorTest, ATaggedFileOpensWithItsFieldsAndNoBox) {
  ID3v1Tag tag;
  BlankTag(tag);
  PutTagText(QStringLiteral("Звезда по имени Солнце"), tag.Title);
  PutTagText(QStringLiteral("Кино"), tag.Artist);
  PutTagText(QStringLiteral("Звезда"), tag.Album);
  PutTagText(QStringLiteral("Комментарий"), tag.Comment);
  PutTagYear(1989, tag.Year);
  tag.Genre = 17;
  // An ID3v1 tag is the last 128 bytes of a file, so appending the record to the audio is enough
  // to tag it.
  OpenOn({AudioFile("kino.mp3", test::TagBytes(tag))}, 0);

  const TagForm form = editor_.ShowTag();
  EXPECT_TRUE(boxes_.isEmpty());
  EXPECT_EQ(form.title, QStringLiteral("Звезда по имени Солнце"));
  EXPECT_EQ(form.artist, QStringLiteral("Кино"));
  EXPECT_EQ(form.album, QStringLiteral("Звезда"));
  EXPECT_EQ(form.comment, QStringLiteral("Комментарий"));
  EXPECT_EQ(form.year, 1989);
  EXPECT_EQ(form.genre, 17);
  EXPECT_EQ(GenreLabelText(form.genre), QStringLiteral("Жанр : (17)"));
}

TEST_F(TagEditorTest, AFileWithoutATagWarnsOpensBlankAndSavingAppendsABlankTag) {
  const QString path = AudioFile("plain.mp3");
  OpenOn({path}, 0);

  // The warning comes from ShowTag, not from opening: OpenOn succeeds for an untagged file.
  const TagForm form = editor_.ShowTag();
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("Тег отсутствует, но Вы можете создать свой!"));
  EXPECT_EQ(boxes_[0].caption, QStringLiteral("Ошибка :"));
  EXPECT_TRUE(form.title.isEmpty() && form.artist.isEmpty() && form.album.isEmpty() && form.comment.isEmpty());
  EXPECT_EQ(form.year, 0);
  EXPECT_EQ(form.genre, 126);
  EXPECT_EQ(GenreLabelText(form.genre), QStringLiteral("Жанр : (126)"));

  editor_.Agree(form);
  ID3v1Tag expected;
  BlankTag(expected);
  // Year 0 is written through PutTagYear, as blanking alone need not give the same bytes.
  PutTagYear(0, expected.Year);
  // Compares the whole file: the audio must be unchanged and exactly one tag added after it.
  EXPECT_EQ(test::ReadFile(path), Audio() + test::TagBytes(expected));
  // Still the one box from ShowTag; saving shows none of its own.
  EXPECT_EQ(boxes_.size(), 1);
}

TEST_F(TagEditorTest, AStoredGenreOf200OpensAndSavesAs126) {
  const QString path = AudioFile("g200.mp3", RawTag("Song", "Band", 200));
  OpenOn({path}, 0);
  const TagForm form = editor_.ShowTag();
  EXPECT_EQ(form.genre, 126);
  editor_.Agree(form);
  const QByteArray bytes = test::ReadFile(path);
  ASSERT_EQ(bytes.size(), Audio().size() + 128);
  // The genre is the last byte of the tag and so of the file. The cast keeps the comparison
  // unsigned: where char is signed, a stored 200 would read as -56.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes.back()), 126);
}

TEST_F(TagEditorTest, SavingOverwritesTheTagAndRelabelsTheEntry) {
  const QString path = AudioFile("old.mp3", RawTag("Old", "Band", 3));
  const QString other = AudioFile("other.mp3");
  OpenOn({other, path}, 1);
  TagForm form = editor_.ShowTag();
  form.title = QStringLiteral("Новое название");
  form.artist = QStringLiteral("Новый артист");
  form.genre = 0;
  editor_.Agree(form);

  // One tag's worth over the bare audio: a tag appended after the old one instead of replacing it
  // would make this 256.
  EXPECT_EQ(test::ReadFile(path).size(), Audio().size() + 128);
  EXPECT_EQ(playlist_.Label(1), QStringLiteral("Новый артист - Новое название, 00:05"));
  // The entry that was not edited keeps the label its file gives when built afresh.
  EXPECT_EQ(playlist_.Label(0), EntryLabel(PathOf(other), ProbeDuration));
  EXPECT_EQ(playlist_.Path(1), PathOf(path));
}

TEST_F(TagEditorTest, TheWrittenRecordHoldsTheFormCutToTheFieldsAndNoGenreAs255) {
  TagForm form;
  form.title = QStringLiteral("Очень длинное название, которое не влезет");
  form.year = 123456;
  form.genre = -1;
  const ID3v1Tag tag = TagFromForm(form);
  // The header is three characters without a terminating zero, so the length is given.
  EXPECT_EQ(QByteArray(tag.Header, 3), "TAG");
  // 30 characters, one byte each in Windows-1251, fill the field; the rest of the title is
  // dropped.
  EXPECT_EQ(TagText(tag.Title), QStringLiteral("Очень длинное название, которо"));
  EXPECT_EQ(TagText(tag.Artist), QString());
  ID3v1Tag year;
  PutTagYear(123456, year.Year);
  // 123456 has more digits than the four bytes hold, so the expected bytes come from PutTagYear
  // itself and not from a literal.
  EXPECT_EQ(QByteArray(tag.Year, 4), QByteArray(year.Year, 4));
  // -1 stands for no genre in the form; as an unsigned byte it is 255.
  EXPECT_EQ(tag.Genre, 255);
}

// The playing-entry test: selected == EditIndex, the scroller runs and the
// tooltip is the selected label. Each failing condition alone keeps the
// info line, caption and tooltip as they were.
TEST_F(TagEditorTest, OnlyThePlayingEntryRestartsTheInfoLineAndTakesTheCaption) {
  const QString path = AudioFile("playing.mp3", RawTag("Before", "Band", 5));
  const QString other = AudioFile("other.mp3");
  const struct {
    const char* name;
    bool scroller;
    bool hintIsLabel;
    // The entry selected when Agree runs. The editor was opened on entry 0, so 1 makes the
    // selection differ from EditIndex.
    int selectedAtSave;
    bool plays;
  } cases[] = {
      {"playing", true, true, 0, true},
      {"scroller stopped", false, true, 0, false},
      {"tooltip of another track", true, false, 0, false},
      {"another entry selected", true, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one fixture, so the playlist and the recorded labels start empty each time.
    // The file is not restored: from the second round on it already opens with the title saved in
    // the first.
    playlist_.Clear();
    shownLabels_.clear();
    OpenOn({path, other}, 0);
    // Taken after OpenOn, since the hint has to equal the label as it stands before saving.
    trayHint_ = c.hintIsLabel ? playlist_.Label(0) : QStringLiteral("Other - track, 00:05");
    if (c.scroller) info_.StartScroller(); else info_.StopScroller();
    // Filled from the other file, so a rebuild from the edited one shows as a change of the text.
    info_.BuildInfoText(PathOf(other), 5);
    const QString infoBefore = info_.InfoText();
    // Changes only the playlist's selection; the editor goes on with the path and index it was
    // opened with.
    playlist_.Select(c.selectedAtSave);

    TagForm form = editor_.ShowTag();
    form.title = QStringLiteral("После");
    editor_.Agree(form);

    const QString label = QStringLiteral("Band - После, 00:05");
    // The label is renewed in all four cases; only the info line and the caption depend on the
    // entry playing.
    EXPECT_EQ(playlist_.Label(0), label);
    if (c.plays) {
      ID3v1Tag written;
      ASSERT_TRUE(ReadTag(PathOf(path), written));
      // The running text is the composed line three times over, here built from the tag read back
      // from the file.
      EXPECT_EQ(info_.InfoText(), InfoLine::ComposeInfoText(&written, 5).repeated(3));
      EXPECT_EQ(shownLabels_, QStringList{label});
    } else {
      EXPECT_EQ(info_.InfoText(), infoBefore);
      EXPECT_TRUE(shownLabels_.isEmpty());
    }
  }
  // The last case leaves the scroller running.
  info_.StopScroller();
}

TEST_F(TagEditorTest, AnEditIndexPastTheEndWritesTheTagButNoLabel) {
  const QString a = AudioFile("a.mp3");
  const QString b = AudioFile("b.mp3");
  OpenOn({a, b}, 1);
  const QString labelA = playlist_.Label(0);
  playlist_.Select(1);
  // Takes b out while it is being edited: EditIndex stays 1 with one entry left, so it points past
  // the end.
  playlist_.RemoveSelected();
  ASSERT_EQ(playlist_.Count(), 1);

  TagForm form = editor_.ShowTag();
  form.title = QStringLiteral("Записан");
  editor_.Agree(form);

  ID3v1Tag tag;
  // The tag goes to the path remembered on opening, whether or not the playlist still has the
  // file.
  ASSERT_TRUE(ReadTag(PathOf(b), tag));
  EXPECT_EQ(TagText(tag.Title), QStringLiteral("Записан"));
  EXPECT_EQ(playlist_.Label(0), labelA);
  EXPECT_TRUE(shownLabels_.isEmpty());
}

TEST_F(TagEditorTest, AnotherFileAtEditIndexKeepsItsLabelAndTheInfoLine) {
  const QString a = AudioFile("a.mp3");
  const QString b = AudioFile("b.mp3");
  OpenOn({a, b}, 0);
  // The edited entry is deleted; b moves to index 0, is selected and plays.
  playlist_.RemoveSelected();
  playlist_.Select(0);
  ASSERT_EQ(playlist_.Path(0), PathOf(b));
  // Hint, scroller and selection all fit a playing entry 0, so the differing path is the only
  // thing that can hold back the label and the info line.
  trayHint_ = playlist_.Label(0);
  info_.StartScroller();
  info_.BuildInfoText(PathOf(b), 5);
  const QString infoBefore = info_.InfoText();
  const QString labelB = playlist_.Label(0);

  TagForm form = editor_.ShowTag();
  form.title = QStringLiteral("Только для a");
  editor_.Agree(form);
  // Stopped before the ASSERT below, which may leave the test early.
  info_.StopScroller();

  ID3v1Tag tag;
  ASSERT_TRUE(ReadTag(PathOf(a), tag));
  EXPECT_EQ(TagText(tag.Title), QStringLiteral("Только для a"));
  // Nothing was written to b, which had no tag to begin with.
  EXPECT_FALSE(ReadTag(PathOf(b), tag));
  EXPECT_EQ(playlist_.Label(0), labelB);
  EXPECT_EQ(info_.InfoText(), infoBefore);
  EXPECT_TRUE(shownLabels_.isEmpty());
}

TEST_F(TagEditorTest, AReadOnlyFileIsLeftAsItWasWithAWarningAndTheLabelIsRebuiltFromIt) {
  // A folder others may enter, so that "nobody" reads the file when we are root.
  QByteArray dir = QByteArray("/tmp/zefo-ro-XXXXXX");
  // mkdtemp replaces the X's in the buffer itself, so `dir` holds the real name from here on. It
  // creates the folder with mode 0700, hence the chmod.
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  ASSERT_EQ(::chmod(dir.constData(), 0755), 0);
  const QString path = QString::fromLocal8Bit(dir) + "/readonly.mp3";
  const QByteArray content = Audio() + RawTag("Stays", "Same", 1);
  test::WriteFile(path, content);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  OpenOn({path}, 0);
  // A label that matches no tag shows whether Agree rebuilt it.
  playlist_.SetLabel(0, QStringLiteral("stale"));

  TagForm form = editor_.ShowTag();
  form.title = QStringLiteral("Не запишется");
  {
    // Root may write in spite of mode 0444, so the save runs as an ordinary user. The block ends
    // that before the file is read back and the folder removed.
    const test::AsOrdinaryUser user;
    ASSERT_TRUE(user.ok());
    editor_.Agree(form);
  }
  EXPECT_EQ(test::ReadFile(path), content);
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0].caption, QStringLiteral("Ошибка :"));
  EXPECT_TRUE(boxes_[0].text.startsWith(QStringLiteral("Не могу записать тег")));
  EXPECT_TRUE(boxes_[0].text.contains(path));
  // Artist and title come from the unchanged file and not from the form that could not be saved.
  EXPECT_EQ(playlist_.Label(0), QStringLiteral("Same - Stays, 00:05"));
  QDir(QString::fromLocal8Bit(dir)).removeRecursively();
}

TEST_F(TagEditorTest, AFailedWriteRisesAndSkipsTheLaterSteps) {
  const QString path = AudioFile("full.mp3");
  OpenOn({path}, 0);
  trayHint_ = playlist_.Label(0);
  info_.StartScroller();
  info_.BuildInfoText(PathOf(path), 5);
  const QString infoBefore = info_.InfoText();
  // Label and hint get the same marker, so the entry still counts as playing, and a relabelling
  // after the failed write would be seen.
  playlist_.SetLabel(0, QStringLiteral("before"));
  trayHint_ = QStringLiteral("before");

  TagForm form = editor_.ShowTag();
  form.title = QStringLiteral("Не влезет");
  int code = 0;
  {
    // Room for 50 of the 128 bytes of a tag, so the write must fail on the way. The limit is
    // lifted at the end of the block, before the checks.
    const test::FileSizeLimit guard(static_cast<rlim_t>(Audio().size()) + 50);
    ASSERT_TRUE(guard.ok());
    try {
      editor_.Agree(form);
    } catch (const IoError& error) {
      code = error.code();
    }
  }
  info_.StopScroller();
  // Also shows that the exception was thrown: without it the code would still be 0.
  EXPECT_EQ(code, EFBIG);
  // No part of the tag may remain; the file is as long as before.
  EXPECT_EQ(test::ReadFile(path), Audio());
  EXPECT_EQ(playlist_.Label(0), QStringLiteral("before"));
  EXPECT_EQ(info_.InfoText(), infoBefore);
  EXPECT_TRUE(shownLabels_.isEmpty());
}

TEST_F(TagEditorTest, ASavedCyrillicTagReadsTheSameInMutagen) {
  const QString path = AudioFile("mutagen.mp3", RawTag("Old", "Old", 2));
  OpenOn({path}, 0);
  TagForm form = editor_.ShowTag();
  form.title = QStringLiteral("Группа крови");
  form.artist = QStringLiteral("Кино");
  // 33 characters, three too many for the field. Ё, the angle quotes and № lie outside the А to я
  // run of Windows-1251, so they test the code table beyond the plain letters.
  form.album = QStringLiteral("Ёлки-палки «лучшее» №1: избранное");
  // mutagen reads an ID3v1.1 comment: 28 bytes at most.
  form.comment = QStringLiteral("Съешь же ещё этих булок");
  form.year = 1988;
  form.genre = 17;
  editor_.Agree(form);

  // A reader independent of the project's own, so an error made alike in writing and reading does
  // not go unnoticed.
  const QJsonObject read = test::ReadWithMutagen(path);
  EXPECT_EQ(read["title"].toString(), QStringLiteral("Группа крови"));
  EXPECT_EQ(read["artist"].toString(), QStringLiteral("Кино"));
  // Cut to the field's 30 bytes.
  EXPECT_EQ(read["album"].toString(), QStringLiteral("Ёлки-палки «лучшее» №1: избран"));
  // 23 characters, so it is within the 28 bytes and arrives whole.
  EXPECT_EQ(read["comment"].toString(), QStringLiteral("Съешь же ещё этих булок"));
  EXPECT_EQ(read["year"].toString(), QStringLiteral("1988"));
  EXPECT_EQ(read["genre"].toString(), QStringLiteral("17"));
}

}  // namespace
}  // namespace zefo
