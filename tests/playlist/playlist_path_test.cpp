// SPDX-License-Identifier: GPL-3.0-or-later
// Which paths name playlist files.

#include "playlist/playlist_path.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace zefo {
namespace {

TEST(PlaylistPath, IsANameEndingInDotPlfInAnyLetterCase) {
  struct Case {
    QByteArray path;
    bool playlist;
  } const cases[] = {
      {"/music/Mix.Plf", true},
      {"/music/mix.plf", true},
      {"/music/MIX.PLF", true},
      {"mix.plf", true},
      {".plf", true},
      // A folder named like a playlist leaves the file in it what it is.
      {"/old.plf/song.mp3", false},
      {"/old.PLF/song.wav", false},
      {"/music/song.mp3.plfx", false},
      {"/music/plf.mp3", false},
      {"/music/a.pl f", false},
      {"/music/mix.plf ", false},
      {"/music/mixplf", false},
      {"plf", false},
      {"", false},
      {QByteArray("/music/a.plf\0.mp3", 17), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlaylistPath(c.path), c.playlist) << c.path.toStdString();
}

}  // namespace
}  // namespace zefo
