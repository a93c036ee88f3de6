// SPDX-License-Identifier: GPL-3.0-or-later
// Tags written here, read back by another program's ID3v1 reader (mutagen).

#include "mutagen_reader.h"
#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>

namespace zefo {
namespace {

// Writes Cyrillic ID3v1 tags onto dummy files and has mutagen read them, so that an error shared
// by the project's own writer and reader cannot hide. The same files then go through ReadTag,
// which is where the genre numbers are expected to differ.
TEST(ID3v1ForeignReader, CyrillicTagReadsTheSameInMutagen) {
  const struct {
    std::uint8_t genre;
    QString mutagenGenre;  // mutagen gives the stored number; 255 means none
    std::uint8_t readBack;
  } cases[] = {
      {0, "0", 0}, {125, "125", 125}, {126, "126", 126}, {200, "200", 126}, {255, "", 126},
  };
  const QString dir = test::NewTempDir("mutagen");
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.genre));
    const QString path = dir + QStringLiteral("/%1.mp3").arg(c.genre);
    // 0x55 bytes hold no "TAG" marker, so the file starts out untagged.
    test::WriteFile(path, QByteArray(2000, '\x55'));
    ID3v1Tag tag;
    BlankTag(tag);
    PutTagText(QStringLiteral("Ёжик в тумане"), tag.Title);
    PutTagText(QStringLiteral("Юрий Норштейн"), tag.Artist);
    PutTagText(QStringLiteral("Сказки №1 «лучшее»"), tag.Album);
    PutTagText(QStringLiteral("Съешь же ещё этих булок"), tag.Comment);
    PutTagYear(1975, tag.Year);
    tag.Genre = c.genre;
    ASSERT_TRUE(WriteTag(QFile::encodeName(path), tag));

    const QJsonObject read = test::ReadWithMutagen(path);
    EXPECT_EQ(read["title"].toString(), QStringLiteral("Ёжик в тумане"));
    EXPECT_EQ(read["artist"].toString(), QStringLiteral("Юрий Норштейн"));
    EXPECT_EQ(read["album"].toString(), QStringLiteral("Сказки №1 «лучшее»"));
    EXPECT_EQ(read["comment"].toString(), QStringLiteral("Съешь же ещё этих булок"));
    EXPECT_EQ(read["year"].toString(), QStringLiteral("1975"));
    EXPECT_EQ(read["genre"].toString(), c.mutagenGenre);

    ID3v1Tag back;
    ASSERT_TRUE(ReadTag(QFile::encodeName(path), back));
    // The byte is stored as given, so mutagen sees 200, while ReadTag turns numbers above 125 into
    // 126: 125 stays 125, 200 and 255 become 126.
    EXPECT_EQ(back.Genre, c.readBack);
  }
}

}  // namespace
}  // namespace zefo
