// SPDX-License-Identifier: GPL-3.0-or-later
// Tags of real MP3 files made by Debian's tools.

#include "tags/id3v1.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zefo {
namespace {

// Checks ID3v1 reading on an MP3 that another tool tagged, then writes a first tag onto an
// untagged copy and compares the bytes before and after.
TEST(ID3v1Media, ReadsTheTagId3v2WroteBehindTheAudio) {
  ID3v1Tag tag;
  ASSERT_TRUE(ReadTag(QFile::encodeName(test::Fixture("id3v2_and_v1_5s.mp3")), tag));
  EXPECT_EQ(TagText(tag.Artist), QStringLiteral("Artist One"));
  EXPECT_EQ(TagText(tag.Title), QStringLiteral("Title One"));
}

TEST(ID3v1Media, UntaggedMp3GetsATagAndKeepsItsAudio) {
  const QString path = test::NewTempDir("media") + "/cbr.mp3";
  ASSERT_TRUE(QFile::copy(test::Fixture("cbr128_5s.mp3"), path));
  const QByteArray audio = test::ReadFile(path);
  ID3v1Tag tag;
  ASSERT_FALSE(ReadTag(QFile::encodeName(path), tag));
  // The failed read leaves nothing to build on, so the tag is blanked before a field is set.
  BlankTag(tag);
  PutTagText(QStringLiteral("Тишина"), tag.Title);
  ASSERT_TRUE(WriteTag(QFile::encodeName(path), tag));
  const QByteArray after = test::ReadFile(path);
  EXPECT_EQ(after.size(), audio.size() + 128);
  // With the size check this proves the 128 bytes were appended, not written over audio.
  EXPECT_EQ(after.left(audio.size()), audio);
}

}  // namespace
}  // namespace zefo
