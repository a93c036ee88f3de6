// SPDX-License-Identifier: GPL-3.0-or-later
// ID3v2 tags read for files without an ID3v1 tag: every version, encoding
// and layout, from tags written here (and read back by mutagen, so that
// the writer is known to write real tags) and from tags mutagen writes.

#include "id3v2_writer.h"
#include "python_runner.h"
#include "tags/cp1251.h"
#include "tags/id3v1.h"
#include "tags/track_tags.h"
#include "test_env.h"
#include "track_tags_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zefo {
namespace {

using test::CommentFrame;
using test::Id3v2Encoding;
using test::Id3v2Frame;
using test::Id3v2Layout;
using test::Id3v2Tag;
using test::TextFrame;

// Not an ID3v1 tag, and no false frame either.
QByteArray Audio() { return QByteArray(3000, '\x55'); }

// The tag readers take the path as encoded bytes, not as a QString.
QByteArray PathOf(const QString& path) { return QFile::encodeName(path); }

// Windows-1251 bytes of `text` as a Latin-1 frame carries them.
QString AsLatin1Frame(const QString& text) { return QString::fromLatin1(cp1251::Encode(text)); }

// "я" is 0xFF in Windows-1251, and every UTF-16 byte order mark holds
// 0xFF: unsynchronisation changes these texts in every encoding.
const QString kArtist = QStringLiteral("Кино");
const QString kTitle = QStringLiteral("Группа крови (моя)");
const QString kAlbum = QStringLiteral("Звезда по имени Солнце");
const QString kComment = QStringLiteral("Запись 1988 года");

// What FullFrames must read back as. The genre is stored there as "(17)", so expecting "Рок" also
// checks the lookup in the Russian genre table.
TrackTags Expected() {
  TrackTags tags;
  tags.artist = kArtist;
  tags.title = kTitle;
  tags.album = kAlbum;
  tags.year = 1988;
  tags.comment = kComment;
  tags.genre = QStringLiteral("Рок");
  return tags;
}

// The same six fields for any version. Version 2.2 has three-letter frame names, and the year
// moves from TYER in 2.3 to TDRC in 2.4, so `version` has to be that of the layout the frames are
// put into. The year and genre skip the `text` conversion because plain ASCII is the same in both
// code pages.
QList<Id3v2Frame> FullFrames(int version, Id3v2Encoding encoding) {
  const auto text = [&](const QString& s) { return encoding == Id3v2Encoding::Latin1 ? AsLatin1Frame(s) : s; };
  const bool v22 = version == 2;
  return {TextFrame(v22 ? "TP1" : "TPE1", encoding, {text(kArtist)}),
          TextFrame(v22 ? "TT2" : "TIT2", encoding, {text(kTitle)}),
          TextFrame(v22 ? "TAL" : "TALB", encoding, {text(kAlbum)}),
          TextFrame(v22 ? "TYE" : (version == 3 ? "TYER" : "TDRC"), encoding, {"1988"}),
          CommentFrame(v22 ? "COM" : "COMM", encoding, {}, text(kComment)),
          TextFrame(v22 ? "TCO" : "TCON", encoding, {"(17)"})};
}

// Each test gets its own directory, and the counter names each file anew. Files made earlier in a
// test therefore stay in place, which the mutagen test needs: it hands over all its paths at once.
class Id3v2Test : public ::testing::Test {
 protected:
  QString Make(const QByteArray& content) {
    const QString path = dir_ + "/" + QString::number(++count_) + ".mp3";
    test::WriteFile(path, content);
    return path;
  }
  // Returns an empty optional when the file gives no usable tag, so tests can tell "no tag" from a
  // tag with empty fields.
  std::optional<TrackTags> Read(const QByteArray& content) { return ReadTrackTags(PathOf(Make(content))); }

  const QString dir_ = test::NewTempDir("id3v2");
  int count_ = 0;
};

struct LayoutCase {
  const char* name;
  // The layout's first three values are the version, unsynchronisation and the extended header, as
  // the case names below show.
  Id3v2Layout layout;
  Id3v2Encoding encoding;
};

// UTF-16BE and UTF-8 appear only with version 4, since ID3v2 has no such text encodings before
// 2.4. Two tests share this table, and one of them finds a case's name by the index of its file,
// so files must be made in table order.
const LayoutCase kLayouts[] = {
    {"2.2 Latin-1", {2}, Id3v2Encoding::Latin1},
    {"2.2 UTF-16", {2}, Id3v2Encoding::Utf16},
    {"2.2 UTF-16 unsynchronised", {2, true}, Id3v2Encoding::Utf16},
    {"2.3 Latin-1", {3}, Id3v2Encoding::Latin1},
    {"2.3 UTF-16", {3}, Id3v2Encoding::Utf16},
    {"2.3 Latin-1 unsynchronised", {3, true}, Id3v2Encoding::Latin1},
    {"2.3 UTF-16 unsynchronised, extended header", {3, true, true, 40}, Id3v2Encoding::Utf16},
    {"2.3 UTF-16 extended header", {3, false, true, 12}, Id3v2Encoding::Utf16},
    {"2.4 Latin-1", {4}, Id3v2Encoding::Latin1},
    {"2.4 UTF-16", {4}, Id3v2Encoding::Utf16},
    {"2.4 UTF-16BE", {4}, Id3v2Encoding::Utf16BigEndian},
    {"2.4 UTF-8", {4}, Id3v2Encoding::Utf8},
    {"2.4 UTF-16 unsynchronised", {4, true}, Id3v2Encoding::Utf16},
    {"2.4 Latin-1 unsynchronised, extended header", {4, true, true, 100}, Id3v2Encoding::Latin1},
    {"2.4 UTF-8 extended header, padding", {4, false, true, 500}, Id3v2Encoding::Utf8},
};

// The Latin-1 cases expect Cyrillic too: the reader has to take the bytes of a Latin-1 frame as
// Windows-1251.
TEST_F(Id3v2Test, EveryVersionEncodingAndLayoutGivesTheSameFields) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const std::optional<TrackTags> tags =
        Read(Id3v2Tag(FullFrames(c.layout.version, c.encoding), c.layout) + Audio());
    // Compares an optional with a plain value, so a tag that was not found fails the check instead
    // of being dereferenced.
    EXPECT_EQ(tags, Expected());
  }
}

// mutagen reads what the writer above writes: the layouts are real ones.
TEST_F(Id3v2Test, MutagenReadsTheTestsTagsAlike) {
  // All files are written first and read by a single Python run, which saves starting an
  // interpreter per layout.
  QStringList paths;
  for (const LayoutCase& c : kLayouts)
    paths.append(Make(Id3v2Tag(FullFrames(c.layout.version, c.encoding), c.layout) + Audio()));
  // mutagen renames 2.2 and 2.3 frames to their 2.4 names on loading, so the script can ask for
  // TPE1 or TDRC whatever the version. It decodes encoding 0 as true Latin-1, hence the way back
  // through latin-1 to cp1251.
  const QByteArray out = test::RunPython(R"(
import json, sys
from mutagen.id3 import ID3
def text(frame):
    value = str(frame)
    return value.encode('latin-1').decode('cp1251') if frame.encoding == 0 else value
out = []
for path in sys.argv[1:]:
    tag = ID3(path)
    out.append({'artist': text(tag['TPE1']), 'title': text(tag['TIT2']), 'album': text(tag['TALB']),
                'year': str(tag['TDRC']), 'genre': tag['TCON'].genres[0],
                'comment': text(tag.getall('COMM')[0])})
print(json.dumps(out))
)",
                                         paths);
  const QJsonArray read = QJsonDocument::fromJson(out).array();
  // Output that is not a JSON array parses to an empty one, and the loop below would then pass
  // without checking anything. Equal sizes also keep kLayouts[i] within range.
  ASSERT_EQ(read.size(), paths.size());
  for (qsizetype i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(kLayouts[i].name);
    const QJsonObject o = read[i].toObject();
    EXPECT_EQ(o["artist"].toString(), kArtist);
    EXPECT_EQ(o["title"].toString(), kTitle);
    EXPECT_EQ(o["album"].toString(), kAlbum);
    EXPECT_EQ(o["year"].toString(), "1988");
    EXPECT_EQ(o["comment"].toString(), kComment);
    // mutagen names genre 17 in English; the Russian name comes from this project's table.
    EXPECT_EQ(o["genre"].toString(), "Rock");
  }
}

// Tags of another writer: mutagen's, as taggers built on it write them.
TEST_F(Id3v2Test, TagsMutagenWritesReadAsWritten) {
  // `encoding` is the number ID3v2 stores in front of a text: 0 is Latin-1, 1 is UTF-16 and 3 is
  // UTF-8.
  const struct {
    const char* name;
    int version;
    int encoding;
  } cases[] = {{"2.3 UTF-16", 3, 1}, {"2.4 UTF-8", 4, 3}, {"2.4 UTF-16", 4, 1}, {"2.3 Latin-1", 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file starts as audio alone; saving puts the tag in front of it.
    const QString path = Make(Audio());
    const bool latin1 = c.encoding == 0;
    // A Latin-1 frame holds the Windows-1251 bytes, as Russian taggers store them.
    test::RunPython(R"(
import sys
from mutagen.id3 import ID3, TPE1, TIT2, TALB, TDRC, TCON, COMM, TSSE
path, version, encoding, cp1251 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == '1'
def t(s):
    return s.encode('cp1251').decode('latin-1') if cp1251 else s
tag = ID3()
tag.add(TSSE(encoding=3, text=['Lavf59.27.100']))
tag.add(COMM(encoding=encoding, lang='eng', desc='iTunNORM', text=[' 00000 00000']))
tag.add(TPE1(encoding=encoding, text=[t('Земфира')]))
tag.add(TIT2(encoding=encoding, text=[t('Хочешь?')]))
tag.add(TALB(encoding=encoding, text=[t('Прости меня моя любовь')]))
tag.add(TDRC(encoding=encoding, text=['2000-03-28']))
tag.add(TCON(encoding=encoding, text=['Synthpop']))
tag.add(COMM(encoding=encoding, lang='rus', desc='', text=[t('Лучшее')]))
tag.save(path, v2_version=version)
)",
                    {path, QString::number(c.version), QString::number(c.encoding), latin1 ? "1" : "0"});
    // Neither the encoder name nor the iTunNORM comment may show up here. That comment has a
    // description and is added before the real one, so taking simply the first COMM frame would
    // give the wrong text.
    TrackTags expected;
    expected.artist = QStringLiteral("Земфира");
    expected.title = QStringLiteral("Хочешь?");
    expected.album = QStringLiteral("Прости меня моя любовь");
    // Only the year of the stored date "2000-03-28" is kept.
    expected.year = 2000;
    expected.comment = QStringLiteral("Лучшее");
    // A genre that is neither a number nor a known code passes through as text.
    expected.genre = QStringLiteral("Synthpop");
    EXPECT_EQ(ReadTrackTags(PathOf(path)), expected);
  }
}

TEST_F(Id3v2Test, AnId3v1TagWinsOverTheId3v2Tag) {
  ID3v1Tag v1;
  BlankTag(v1);
  PutTagText(QStringLiteral("Артист первого тега"), v1.Artist);
  PutTagText(QStringLiteral("Песня"), v1.Title);
  const QByteArray v2 = Id3v2Tag(FullFrames(3, Id3v2Encoding::Utf16));
  // The struct's bytes are appended as they lie in memory, so ID3v1Tag has to match the tag's
  // layout on disk, and nothing may follow it: an ID3v1 tag is the last 128 bytes of a file.
  const std::optional<TrackTags> tags =
      Read(v2 + Audio() + QByteArray(reinterpret_cast<const char*>(&v1), sizeof v1));
  ASSERT_TRUE(tags);
  // The result must equal the ID3v1 tag alone. Fields it leaves blank are not filled in from the
  // ID3v2 tag, although that one has an album, a year and a genre.
  EXPECT_EQ(*tags, TagsOfId3v1(v1));
  EXPECT_EQ(tags->artist, QStringLiteral("Артист первого тега"));
  EXPECT_FALSE(tags->album) << "the ID3v2 tag's album must not leak in";
}

TEST_F(Id3v2Test, ATagThatNamesNeitherArtistNorTitleCountsAsNone) {
  const QByteArray encoderOnly = Id3v2Tag({TextFrame("TSSE", Id3v2Encoding::Latin1, {"Lavf59.27.100"})});
  EXPECT_FALSE(Read(encoderOnly + Audio()));
  // An empty title counts as no title, so the album alone does not make this a tag.
  const QByteArray albumOnly = Id3v2Tag({TextFrame("TALB", Id3v2Encoding::Utf8, {"Альбом"}),
                                         TextFrame("TIT2", Id3v2Encoding::Utf8, {""})});
  EXPECT_FALSE(Read(albumOnly + Audio()));
  const std::optional<TrackTags> titleOnly =
      Read(Id3v2Tag({TextFrame("TIT2", Id3v2Encoding::Utf8, {"Только название"})}) + Audio());
  ASSERT_TRUE(titleOnly);
  // With one of the two names present the other becomes an empty string, while album, comment and
  // genre stay unset and a missing year is 0.
  EXPECT_EQ(titleOnly->artist, "");
  EXPECT_EQ(titleOnly->title, QStringLiteral("Только название"));
  EXPECT_FALSE(titleOnly->album || titleOnly->comment || titleOnly->genre);
  EXPECT_EQ(titleOnly->year, 0);
}

TEST_F(Id3v2Test, GenresByNumberAreTheGenreTablesNames) {
  // A number, with or without brackets, is looked up in the table, which ends at 125, so 126 and
  // 255 give no genre. Text after the bracket wins over the number: "(17)Русский рок" gives
  // "Русский рок". A doubled bracket stands for a literal one, RX and CR are ID3v2's own codes,
  // and several values are converted one by one before they are joined.
  const struct {
    QStringList values;
    std::optional<QString> genre;
  } cases[] = {
      {{"(17)"}, QStringLiteral("Рок")},
      {{"17"}, QStringLiteral("Рок")},
      {{"(0)"}, QStringLiteral("Блюз")},
      {{"(125)"}, QStringLiteral("Дэнс-халл")},
      {{"(17)Русский рок"}, QStringLiteral("Русский рок")},
      {{"Synthpop"}, QStringLiteral("Synthpop")},
      {{"((Скобки)"}, QStringLiteral("(Скобки)")},
      {{"(126)"}, std::nullopt},
      {{"(255)"}, std::nullopt},
      {{"(RX)"}, QStringLiteral("Remix")},
      {{"CR"}, QStringLiteral("Cover")},
      {{"17", "Pop"}, QStringLiteral("Рок/Pop")},
      {{""}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values.join('|').toStdString());
    // The title is there because a tag without artist and title counts as none, and its genre
    // would never be seen.
    const std::optional<TrackTags> tags = Read(
        Id3v2Tag({TextFrame("TIT2", Id3v2Encoding::Utf8, {"T"}), TextFrame("TCON", Id3v2Encoding::Utf8, c.values)},
                 {4}) +
        Audio());
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->genre, c.genre);
  }
}

// Values are joined with a slash and empty ones dropped, so "Песня" with an empty second value
// gets no trailing slash. The second TIT2 is ignored. Of the comments, the one with a description
// is passed over and the first without a description is taken.
TEST_F(Id3v2Test, SeveralValuesAreJoinedAndTheFirstFrameOfAKindHolds) {
  const std::optional<TrackTags> tags =
      Read(Id3v2Tag({TextFrame("TPE1", Id3v2Encoding::Utf16, {"Первый", "Второй"}),
                     TextFrame("TIT2", Id3v2Encoding::Utf8, {"Песня", ""}),
                     TextFrame("TIT2", Id3v2Encoding::Utf8, {"Другая"}),
                     CommentFrame("COMM", Id3v2Encoding::Utf8, "iTunNORM", "0000 0000"),
                     CommentFrame("COMM", Id3v2Encoding::Utf16, "", "Комментарий"),
                     CommentFrame("COMM", Id3v2Encoding::Utf8, "", "Второй комментарий")},
                    {4}) +
           Audio());
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->artist, QStringLiteral("Первый/Второй"));
  EXPECT_EQ(tags->title, QStringLiteral("Песня"));
  EXPECT_EQ(tags->comment, QStringLiteral("Комментарий"));
}

TEST_F(Id3v2Test, FrameFlagsAreUndoneOrTheFrameLeftOut) {
  Id3v2Frame compressed = TextFrame("TIT2", Id3v2Encoding::Latin1, {"x\x9c garbage"});
  // In 2.3 this bit marks a compressed frame. The meaning of the flag bits differs in 2.4, so the
  // reader has to interpret them by version.
  compressed.flags = 0x0080;
  // The compressed title comes first on purpose: leaving it out must not use up the title, or the
  // readable frame after it would be ignored as a second one.
  const std::optional<TrackTags> v23 =
      Read(Id3v2Tag({compressed, TextFrame("TIT2", Id3v2Encoding::Utf16, {kTitle})}, {3}) + Audio());
  ASSERT_TRUE(v23);
  EXPECT_EQ(v23->title, kTitle) << "a compressed frame is left out, not read as text";

  // 2.4: a group byte and a data length before the data.
  Id3v2Frame grouped = TextFrame("TPE1", Id3v2Encoding::Utf8, {kArtist});
  // The length is that of the data before anything is put in front, so it has to be taken from the
  // old value, as the right-hand side does. The reader must skip five bytes, one for the group and
  // four for the length.
  grouped.data = QByteArray(1, '\x07') + test::SyncSafe(static_cast<std::uint32_t>(grouped.data.size())) + grouped.data;
  // In 2.4, 0x40 announces the group byte and 0x01 the data length.
  grouped.flags = 0x0041;
  Id3v2Frame encrypted = TextFrame("TALB", Id3v2Encoding::Utf8, {"secret"});
  // 0x04 marks encryption in 2.4. The album is lost, but the frames on either side of it must
  // still be read.
  encrypted.flags = 0x0004;
  const std::optional<TrackTags> v24 =
      Read(Id3v2Tag({grouped, encrypted, TextFrame("TIT2", Id3v2Encoding::Utf8, {kTitle})}, {4}) + Audio());
  ASSERT_TRUE(v24);
  EXPECT_EQ(v24->artist, kArtist);
  EXPECT_EQ(v24->title, kTitle);
  EXPECT_FALSE(v24->album);
}

TEST_F(Id3v2Test, Version4FrameSizesWrittenAsPlainNumbersAreRead) {
  // A comment of 300 bytes: its plain size differs from the sync-safe one.
  Id3v2Layout layout{4};
  // The text alone takes 600 bytes, as each letter is two bytes in UTF-8. Written plainly 600 is
  // 0x0258, which read as sync-safe gives 2 * 128 + 88 = 344. The next frame would then be looked
  // for in the middle of the comment, so title and artist follow it to show that the reader found
  // the true end. Below 128 both forms are the same.
  layout.plainFrameSizes = true;
  const std::optional<TrackTags> tags =
      Read(Id3v2Tag({CommentFrame("COMM", Id3v2Encoding::Utf8, "", QString(300, u'к')),
                     TextFrame("TIT2", Id3v2Encoding::Utf8, {kTitle}), TextFrame("TPE1", Id3v2Encoding::Utf8, {kArtist})},
                    layout) +
           Audio());
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->title, kTitle);
  EXPECT_EQ(tags->artist, kArtist);
  EXPECT_EQ(tags->comment, QString(300, u'к'));
}

TEST_F(Id3v2Test, DamagedTagsGiveWhatCanBeRead) {
  const QByteArray whole = Id3v2Tag(FullFrames(3, Id3v2Encoding::Utf16));
  // Cut inside the album frame: artist and title are whole.
  const qsizetype albumAt = whole.indexOf("TALB");
  // Keeps the album's ten-byte frame header and five bytes of its data. The tag header still
  // states the full size, so the reader has to stop at the end of the file, and it must drop the
  // partial album rather than return part of it.
  const std::optional<TrackTags> cut = Read(whole.left(albumAt + 15));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->artist, kArtist);
  EXPECT_EQ(cut->title, kTitle);
  EXPECT_FALSE(cut->album);

  // The lengths are given explicitly because the literals contain zero bytes, at which a plain C
  // string would end. The unknown version and the bad size have good frames behind them, so it is
  // the header that must make the reader refuse the tag.
  const QList<QByteArray> broken = {
      QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10),                  // a size far beyond the file
      QByteArray("ID3\x05\x00\x00\x00\x00\x01\x00", 10) + whole.mid(10),  // an unknown version
      QByteArray("ID3\x03\x00\x00\x00\x00\x01\x80", 10) + whole.mid(10),  // a size that is not sync-safe
      QByteArray("ID3\x02\x00\x40", 6) + whole.mid(6),                    // 2.2's compression
      whole.left(10) + QByteArray("TIT2\xff\xff\xff\xff\x00\x00", 10),  // a frame larger than the tag
      whole.left(10) + QByteArray("TIT2\x00\x00\x00\x01\x00\x00\x07", 11),  // an unknown text encoding
  };
  for (const QByteArray& content : broken) EXPECT_FALSE(Read(content + Audio())) << content.toHex().constData();
}

}  // namespace
}  // namespace zefo
