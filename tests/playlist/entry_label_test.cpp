// SPDX-License-Identifier: GPL-3.0-or-later
#include "id3v2_writer.h"
#include "ordinary_user.h"
#include "playback/entry_labeller.h"
#include "playlist/entry_label.h"
#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QtEndian>


namespace zefo {
namespace {

// Checks the text of a playlist entry: a title from a tag or from the file name, then a comma and
// the duration. EntryLabel is given ProbeDuration as the source of the duration, and falls back to
// the file's title when no usable tag is found. The tests go through the sources of the title, an
// ID3v1 tag ahead of an ID3v2 tag, Vorbis comments and the bare file name, and end with files that
// cannot be opened and with rounding.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

TEST(FileTitle, NameWithoutFolderAndLastExtension) {
  const std::pair<QByteArray, const char*> cases[] = {
      {"/Music/Song.mp3", "Song"},   {"/Music/a.b.mp3", "a.b"}, {"/My.Music/Song", "Song"},
      {"/Music/", ""},               {"Song", "Song"},          {"", ""},
      {"C:\\Music\\Song.mp3", "C:\\Music\\Song"},  // only "/" separates folders
      {"/m/.hidden", ""},            {"/m/Пес\xd0\xbdя.ogg", "Песня"}};
  // The dot is looked for only after the last slash, so My.Music keeps Song whole. In .hidden the
  // sole dot starts the extension, which leaves an empty title.
  for (const auto& [path, title] : cases) EXPECT_EQ(FileTitle(path), QString::fromUtf8(title)) << path.constData();
}

TEST(EntryLabel, TaggedFileGivesArtistTitleAndDuration) {
  EXPECT_EQ(EntryLabel(Bytes(test::Fixture("id3v2_and_v1_5s.mp3")), ProbeDuration), "Artist One - Title One, 00:05");
}

TEST(EntryLabel, UntaggedFilesGiveTheirTitleAndExactDuration) {
  const std::pair<const char*, const char*> cases[] = {{"cbr128_5s.mp3", "cbr128_5s, 00:05"},
                                                       {"tone_5s.ogg", "tone_5s, 00:05"},
                                                       {"layer2_5s.mp2", "layer2_5s, 00:05"},
                                                       {"tone_44k_stereo_16_60s.wav", "tone_44k_stereo_16_60s, 01:00"},
                                                       {"vbr_noxing_60s.mp3", "vbr_noxing_60s, 01:00"}};
  for (const auto& [file, label] : cases) EXPECT_EQ(EntryLabel(Bytes(test::Fixture(file)), ProbeDuration), label);
}

// A copy of the fixture `file` with `tag` in front of it.
QString WithId3v2(const QString& file, const QByteArray& tag) {
  // The copy keeps the fixture's name in a folder of its own, because that name becomes the label
  // when the tag gives none.
  const QString path = test::NewTempDir("label") + "/" + file;
  test::WriteFile(path, tag + test::ReadFile(test::Fixture(file)));
  return path;
}

TEST(EntryLabel, FilesWithoutAnId3v1TagAreLabelledByTheirId3v2Tag) {
  using test::Id3v2Encoding;
  using test::TextFrame;
  const QString artist = QStringLiteral("Кино"), title = QStringLiteral("Группа крови");
  const struct {
    const char* name;
    QByteArray tag;
    QString label;
  } cases[] = {
      {"2.3 UTF-16", test::Id3v2Tag({TextFrame("TPE1", Id3v2Encoding::Utf16, {artist}),
                                     TextFrame("TIT2", Id3v2Encoding::Utf16, {title})}),
       "Кино - Группа крови, 00:05"},
      {"2.4 Latin-1 holding Windows-1251",
       test::Id3v2Tag({TextFrame("TIT2", Id3v2Encoding::Latin1, {QString::fromLatin1("\xc3\xf0\xf3\xef\xef\xe0")})},
                      {4}),
       " - Группа, 00:05"},
      {"2.2 UTF-16, unsynchronised",
       test::Id3v2Tag({TextFrame("TP1", Id3v2Encoding::Utf16, {artist}), TextFrame("TT2", Id3v2Encoding::Utf16, {title})},
                      {2, true}),
       "Кино - Группа крови, 00:05"},
      {"an encoder's note only", test::Id3v2Tag({TextFrame("TSSE", Id3v2Encoding::Latin1, {"Lavf59.27.100"})}),
       "cbr128_5s, 00:05"},
  };
  // A lone title keeps the separator with an empty artist before it, as in " - Группа", whose
  // Latin-1 bytes are read as Windows-1251. A tag with neither artist nor title counts as no tag,
  // so the file name is used.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntryLabel(Bytes(WithId3v2("cbr128_5s.mp3", c.tag)), ProbeDuration), c.label);
  }
  // Both tags: the ID3v1 tag at the end labels the file.
  const QString both = WithId3v2("id3v2_and_v1_5s.mp3", test::Id3v2Tag({TextFrame("TIT2", Id3v2Encoding::Utf8, {title})}));
  EXPECT_EQ(EntryLabel(Bytes(both), ProbeDuration), "Artist One - Title One, 00:05");
}

TEST(EntryLabel, AnOggVorbisFileIsLabelledByItsComments) {
  const QString path = test::NewTempDir("label") + "/tone_5s.ogg";
  ASSERT_TRUE(QFile::copy(test::Fixture("tone_5s.ogg"), path));
  // The copy can inherit read-only permissions from the fixture, and the tagger has to rewrite the
  // file.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
  QProcess tagger;
  // The -w option replaces the comments already in the file, so only these two fields are left to
  // label it.
  tagger.start("vorbiscomment", {"-w", "-t", "ARTIST=Аквариум", "-t", "TITLE=Город золотой", path});
  ASSERT_TRUE(tagger.waitForFinished(30000));
  ASSERT_EQ(tagger.exitCode(), 0) << tagger.readAllStandardError().toStdString();
  EXPECT_EQ(EntryLabel(Bytes(path), ProbeDuration), "Аквариум - Город золотой, 00:05");
}

TEST(EntryLabel, EmptyTagFieldsGiveABareDash) {
  const QString path = test::NewTempDir("label") + "/blank.mp3";
  ASSERT_TRUE(QFile::copy(test::Fixture("cbr128_5s.mp3"), path));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
  ID3v1Tag tag{};
  BlankTag(tag);
  ASSERT_TRUE(WriteTag(Bytes(path), tag));
  // A tag that is present but blank still wins over the file name; without a tag the same audio is
  // labelled by its title.
  EXPECT_EQ(EntryLabel(Bytes(path), ProbeDuration), " - , 00:05");
}

TEST(EntryLabel, UnopenableFilesGiveTheirTitleAndUnknownDuration) {
  const QString dir = test::NewTempDir("label");
  test::WriteFile(dir + "/short.mp3", "tiny");
  const std::pair<QByteArray, QString> cases[] = {
      {"/nowhere/Lost.mp3", "Lost, ??:??"},
      {"", ", ??:??"},
      {Bytes(dir), dir.section('/', -1) + ", ??:??"},  // a folder
      {Bytes(dir + "/short.mp3"), "short, ??:??"},
      {Bytes(test::Fixture("random_bytes.mp3")), "random_bytes, ??:??"}};
  for (const auto& [path, label] : cases) EXPECT_EQ(EntryLabel(path, ProbeDuration), label) << path.constData();
}

TEST(EntryLabel, PathWithAZeroByteOpensNothing) {
  // The bytes before the zero name a real, tagged file; it must not be opened.
  const QByteArray path = Bytes(test::Fixture("id3v2_and_v1_5s.mp3")) + QByteArray("\0/x.mp3", 7);
  // The 7 bytes appended start with the zero. The title still comes from the whole path, after its
  // last slash, which gives x.
  EXPECT_EQ(EntryLabel(path, ProbeDuration), "x, ??:??");
}

TEST(EntryLabel, UnreadableFileGivesItsTitleAndUnknownDuration) {
  const QString dir = test::NewTempDir("label");
  const QString path = dir + "/locked.mp3";
  ASSERT_TRUE(QFile::copy(test::Fixture("id3v2_and_v1_5s.mp3"), path));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
  // Root reads a file whatever its permission bits, so the label must be taken as an ordinary user
  // for the cleared permissions to count.
  const test::AsOrdinaryUser user({dir});
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(EntryLabel(Bytes(path), ProbeDuration), "locked, ??:??");
}

TEST(EntryLabel, DurationRoundsHalvesToEven) {
  const QString dir = test::NewTempDir("round");
  const struct {
    int samples;
    const char* duration;
  } cases[] = {{20000, "00:02"}, {28000, "00:04"}, {19999, "00:02"}, {20001, "00:03"}, {3200, "00:00"}, {4000, "00:00"}};
  // At 8000 samples a second 20000 samples last 2.5 seconds and give 2, while 28000 last 3.5 and
  // give 4; rounding halves up would give 3 for the first. One sample more, 20001, passes the half
  // and gives 3, and 4000, or 0.5 seconds, goes to 0.
  for (const auto& c : cases) {
    const QString path = dir + QString("/t%1.wav").arg(c.samples);
    test::WriteFile(path, test::MonoWav(8000, c.samples));
    EXPECT_EQ(EntryLabel(Bytes(path), ProbeDuration), QString("t%1, %2").arg(c.samples).arg(c.duration)) << c.samples;
  }
}

}  // namespace
}  // namespace zefo
