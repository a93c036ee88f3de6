// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private Xvfb display labels files without an ID3v1
// tag from the tag they have: the window's caption, the playing entry's
// label, shows an MP3's ID3v2 title in UTF-16 and an Ogg file's comments.

#include "id3v2_writer.h"
#include "player_x_session.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace zefo {
namespace {

bool HaveTools() { return test::HaveExecutables({"Xvfb", "xdotool", "vorbiscomment"}); }

TEST(PlayerTagsProcess, EntriesAreLabelledByTheirId3v2TagOrTheirVorbisComments) {
  if (!HaveTools()) GTEST_SKIP() << "no Xvfb, xdotool or vorbiscomment";
  ASSERT_TRUE(test::StoreShownWindow());
  using test::Id3v2Encoding;
  const QString dir = test::NewTempDir("tagged");
  const QString mp3 = dir + "/first.mp3";
  test::WriteFile(mp3, test::Id3v2Tag({test::TextFrame("TPE1", Id3v2Encoding::Utf16, {QStringLiteral("Кино")}),
                                       test::TextFrame("TIT2", Id3v2Encoding::Utf16, {QStringLiteral("Группа крови")})}) +
                           test::ReadFile(test::Fixture("cbr128_5s.mp3")));
  const QString ogg = dir + "/second.ogg";
  test::WriteFile(ogg, test::ReadFile(test::Fixture("tone_5s.ogg")));
  QProcess tagger;
  tagger.start("vorbiscomment", {"-w", "-t", "ARTIST=Аквариум", "-t", "TITLE=Город золотой", ogg});
  ASSERT_TRUE(tagger.waitForFinished(30000));
  ASSERT_EQ(tagger.exitCode(), 0) << tagger.readAllStandardError().toStdString();

  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(1024));
  ASSERT_TRUE(x.StartZefo({mp3, ogg}));
  // The command line's first file plays; the caption is its label.
  QStringList player;
  ASSERT_TRUE(test::XSession::Poll([&] {
    return !(player = x.Xdotool({"search", "--onlyvisible", "--name", ", 00:05$"})).isEmpty();
  })) << "no player window playing the first file";
  const QString window = player.front();
  auto caption = [&] {
    const QStringList name = x.Xdotool({"getwindowname", window});
    return name.isEmpty() ? QString() : name.front();
  };
  EXPECT_TRUE(test::XSession::Poll([&] { return caption().endsWith(QStringLiteral("Кино - Группа крови, 00:05")); }))
      << caption().toStdString();

  x.Xdotool({"windowfocus", "--sync", window});
  x.Xdotool({"key", "XF86AudioNext"});
  EXPECT_TRUE(
      test::XSession::Poll([&] { return caption().endsWith(QStringLiteral("Аквариум - Город золотой, 00:05")); }))
      << caption().toStdString();

  ASSERT_TRUE(x.PressF12Until(window)) << "F12 did not end the program";
}

}  // namespace
}  // namespace zefo
