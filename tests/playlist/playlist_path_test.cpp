// SPDX-License-Identifier: GPL-3.0-or-later
// Which paths name playlist files, and in which format.

#include "playlist/playlist_path.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace zefo {
namespace {

// Runs tables of paths through IsPlaylistPath and PlaylistFormatOf. The first table covers the
// .plf ending, near misses and folders named like playlists; the second covers every format and
// also demands that the two functions agree on each path.
TEST(PlaylistPath, IsANameEndingInDotPlfInAnyLetterCase) {
  // The last path states its length, 12 + 1 + 4 = 17 bytes, because a plain literal would stop at
  // the zero byte and become "/music/a.plf", which is a playlist.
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

// Only the end of the last name counts: "/m/a.m3u8.mp3" is no playlist, nor is a file in a folder
// called list.pls. A bare "m3u" without a dot is none either.
TEST(PlaylistPath, TheFormatIsTheNamesEndingInAnyLetterCase) {
  struct Case {
    QByteArray path;
    PlaylistFormat format;
  } const cases[] = {
      {"/m/a.plf", PlaylistFormat::Plf},      {"/m/a.PlF", PlaylistFormat::Plf},
      {"/m/a.m3u", PlaylistFormat::M3u},      {"/m/A.M3U", PlaylistFormat::M3u},
      {"/m/a.m3u8", PlaylistFormat::M3u8},    {"/m/a.M3U8", PlaylistFormat::M3u8},
      {"/m/a.pls", PlaylistFormat::Pls},      {"/m/a.PLS", PlaylistFormat::Pls},
      {"/m/a.m3u8.mp3", PlaylistFormat::None}, {"/m/list.pls/a.ogg", PlaylistFormat::None},
      {"/m/a.m3u9", PlaylistFormat::None},    {"/m/a.mp3", PlaylistFormat::None},
      {"m3u", PlaylistFormat::None},          {"", PlaylistFormat::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaylistFormatOf(c.path), c.format) << c.path.toStdString();
    // Keeps the two functions in step, so a format known to one cannot be missing from the other.
    EXPECT_EQ(IsPlaylistPath(c.path), c.format != PlaylistFormat::None) << c.path.toStdString();
  }
}

}  // namespace
}  // namespace zefo
