// SPDX-License-Identifier: GPL-3.0-or-later
// The media controls' metadata of a track follow the tags the playlist reads:
// the ID3v1 tag where there is one, else the ID3v2 tag.

#include "id3v2_writer.h"
#include "mpris/track_metadata.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace zefo {
namespace {

using test::Id3v2Encoding;
using test::TextFrame;

// Checks the metadata map of a track against two files made in a fresh temporary directory. Both
// start with the same hand-built ID3v2 tag and go on with the bytes of a fixture. The first must
// yield the values of that tag, while the second, which has an ID3v1 tag as well, must yield the
// values of the ID3v1 tag alone.
TEST(TrackMetadata, TitleArtistAndAlbumComeFromTheId3v2TagOfAFileWithoutAnId3v1Tag) {
  const QByteArray tag = test::Id3v2Tag({TextFrame("TPE1", Id3v2Encoding::Utf16, {QStringLiteral("Кино")}),
                                         TextFrame("TIT2", Id3v2Encoding::Utf16, {QStringLiteral("Группа крови")}),
                                         TextFrame("TALB", Id3v2Encoding::Utf16, {QStringLiteral("Группа крови")})});
  const QString dir = test::NewTempDir("metadata");
  const QByteArray onlyV2 = QFile::encodeName(dir + "/v2.mp3");
  const QByteArray both = QFile::encodeName(dir + "/both.mp3");
  test::WriteFile(onlyV2, tag + test::ReadFile(test::Fixture("cbr128_5s.mp3")));
  test::WriteFile(both, tag + test::ReadFile(test::Fixture("id3v2_and_v1_5s.mp3")));

  const QVariantMap v2 = TrackMetadata(onlyV2, 5000000, QDBusObjectPath("/org/zefo/track/1"));
  EXPECT_EQ(v2.value("xesam:title").toString(), QStringLiteral("Группа крови"));
  // The artist is compared as a string list, because the key holds a list even when there is one
  // name.
  EXPECT_EQ(v2.value("xesam:artist").toStringList(), QStringList{QStringLiteral("Кино")});
  EXPECT_EQ(v2.value("xesam:album").toString(), QStringLiteral("Группа крови"));

  const QVariantMap v1 = TrackMetadata(both, 5000000, QDBusObjectPath("/org/zefo/track/2"));
  EXPECT_EQ(v1.value("xesam:title").toString(), "Title One");
  EXPECT_EQ(v1.value("xesam:artist").toStringList(), QStringList{"Artist One"});
  // The key itself must be absent. Reading it with value() would give an empty string both for a
  // missing album and for an empty one, so contains() is what tells them apart.
  EXPECT_FALSE(v1.contains("xesam:album")) << "the ID3v1 tag has no album, the ID3v2 one must not leak in";
}

}  // namespace
}  // namespace zefo
