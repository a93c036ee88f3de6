// SPDX-License-Identifier: GPL-3.0-or-later
// Vorbis comments read for Ogg Vorbis, Ogg Opus and FLAC files without an
// ID3v1 tag, from files Debian's encoders and taggers write (oggenc,
// vorbiscomment, opusenc, flac, metaflac).

#include "tags/id3v1.h"
#include "tags/track_tags.h"
#include "test_env.h"
#include "track_tags_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace zefo {
namespace {

QByteArray PathOf(const QString& path) { return QFile::encodeName(path); }

// Runs `program`; fails the test unless it exits with 0.
void RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  ASSERT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
  ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

class VorbisCommentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wav_ = dir_ + "/tone.wav";
    RunTool("sox", {"-D", "-n", "-r", "48000", "-c", "1", "-b", "16", wav_, "synth", "0.2", "sine", "440"});
  }
  // A file of `extension` encoded from the tone, untagged.
  QString Encoded(const QString& name) {
    const QString path = dir_ + "/" + name;
    if (name.endsWith(".ogg")) RunTool("oggenc", {"-Q", "-o", path, wav_});
    if (name.endsWith(".opus")) RunTool("opusenc", {"--quiet", wav_, path});
    if (name.endsWith(".flac")) RunTool("flac", {"--silent", "-o", path, wav_});
    return path;
  }
  // `comments` written as NAME=value lines: vorbiscomment for Ogg Vorbis,
  // metaflac for FLAC (opusenc takes them when encoding).
  void Comment(const QString& path, const QStringList& comments) {
    const QString list = dir_ + "/comments.txt";
    test::WriteFile(list, comments.join('\n').toUtf8() + '\n');
    if (path.endsWith(".ogg")) RunTool("vorbiscomment", {"-w", "-R", "-c", list, path});
    if (!path.endsWith(".flac")) return;
    // metaflac takes long values only from a file of their own, one at a time.
    QStringList args = {"--remove-all-tags"};
    for (qsizetype i = 0; i < comments.size(); ++i) {
      const QString value = dir_ + QStringLiteral("/value%1.txt").arg(i);
      test::WriteFile(value, comments[i].section('=', 1).toUtf8());
      args.append("--set-tag-from-file=" + comments[i].section('=', 0, 0) + "=" + value);
    }
    RunTool("metaflac", args + QStringList{path});
  }

  const QString dir_ = test::NewTempDir("vorbiscomment");
  QString wav_;
};

const QStringList kComments = {"ARTIST=Аквариум",         "TITLE=Город золотой", "ALBUM=Десять стрел",
                               "DATE=1986-06-01",        "GENRE=Рок",           "COMMENT=Из фильма «Асса»",
                               "ENCODER=something else", "tracknumber=3"};

TrackTags Expected() {
  TrackTags tags;
  tags.artist = QStringLiteral("Аквариум");
  tags.title = QStringLiteral("Город золотой");
  tags.album = QStringLiteral("Десять стрел");
  tags.year = 1986;
  tags.genre = QStringLiteral("Рок");
  tags.comment = QStringLiteral("Из фильма «Асса»");
  return tags;
}

TEST_F(VorbisCommentTest, OggVorbisAndFlacCommentsGiveTheFields) {
  for (const char* name : {"song.ogg", "song.flac"}) {
    SCOPED_TRACE(name);
    const QString path = Encoded(QString::fromLatin1(name));
    EXPECT_FALSE(ReadTrackTags(PathOf(path))) << "untagged";
    Comment(path, kComments);
    EXPECT_EQ(ReadTrackTags(PathOf(path)), Expected());
  }
}

TEST_F(VorbisCommentTest, OpusCommentsGiveTheFields) {
  const QString path = dir_ + "/song.opus";
  RunTool("opusenc", {"--quiet", "--artist", "Аквариум", "--title", "Город золотой", "--album", "Десять стрел", "--date",
                  "1986", "--genre", "Рок", "--comment", "COMMENT=Из фильма «Асса»", wav_, path});
  EXPECT_EQ(ReadTrackTags(PathOf(path)), Expected());
}

TEST_F(VorbisCommentTest, NamesInAnyCaseSeveralValuesAndTheFallbacks) {
  const QString path = Encoded("song.ogg");
  Comment(path, {"artist=Первый", "Artist=Второй", "title=Песня", "YEAR=1999", "DESCRIPTION=Описание"});
  const std::optional<TrackTags> tags = ReadTrackTags(PathOf(path));
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->artist, QStringLiteral("Первый/Второй"));
  EXPECT_EQ(tags->title, QStringLiteral("Песня"));
  EXPECT_EQ(tags->year, 1999);
  EXPECT_EQ(tags->comment, QStringLiteral("Описание"));
  EXPECT_FALSE(tags->album);
  EXPECT_FALSE(tags->genre);
}

TEST_F(VorbisCommentTest, ALargeFieldBeforeTheTextIsPassedOver) {
  // 300 KB of picture data: the comment packet spans several Ogg pages.
  const QString picture = "METADATA_BLOCK_PICTURE=" + QString(300 * 1024, u'Q');
  for (const char* name : {"big.ogg", "big.flac"}) {
    SCOPED_TRACE(name);
    const QString path = Encoded(QString::fromLatin1(name));
    Comment(path, QStringList{picture} + kComments);
    EXPECT_EQ(ReadTrackTags(PathOf(path)), Expected());
  }
}

TEST_F(VorbisCommentTest, CommentsWithoutArtistOrTitleCountAsNoTag) {
  const QString path = Encoded("song.flac");
  Comment(path, {"ALBUM=Альбом", "DATE=2001"});
  EXPECT_FALSE(ReadTrackTags(PathOf(path)));
}

TEST_F(VorbisCommentTest, AnId3v1TagAtTheEndWins) {
  const QString path = Encoded("song.ogg");
  Comment(path, kComments);
  ID3v1Tag v1;
  BlankTag(v1);
  PutTagText(QStringLiteral("Другой"), v1.Artist);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(reinterpret_cast<const char*>(&v1), sizeof v1);
  file.close();
  const std::optional<TrackTags> tags = ReadTrackTags(PathOf(path));
  ASSERT_TRUE(tags);
  EXPECT_EQ(*tags, TagsOfId3v1(v1));
}

TEST_F(VorbisCommentTest, DamagedFilesGiveWhatCanBeRead) {
  const QString path = Encoded("song.ogg");
  Comment(path, kComments);
  const QByteArray whole = test::ReadFile(path);
  const qsizetype title = whole.indexOf("TITLE=");
  ASSERT_GT(title, 0);
  // Cut inside the title: the artist before it is read.
  test::WriteFile(path, whole.left(title + 8));
  const std::optional<TrackTags> cut = ReadTrackTags(PathOf(path));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->artist, QStringLiteral("Аквариум"));
  EXPECT_EQ(cut->title, "");

  // A stream that is neither Vorbis nor Opus, and a FLAC stream without comments.
  QByteArray other = whole;
  other.replace(other.indexOf("\x01vorbis"), 7, "\x01theora");
  test::WriteFile(path, other);
  EXPECT_FALSE(ReadTrackTags(PathOf(path)));
  const QString flac = Encoded("bare.flac");
  RunTool("metaflac", {"--remove", "--block-type=VORBIS_COMMENT", flac});
  EXPECT_FALSE(ReadTrackTags(PathOf(flac)));
}

}  // namespace
}  // namespace zefo
