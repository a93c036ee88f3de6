// SPDX-License-Identifier: GPL-3.0-or-later
// The playlist saved at exit in the personal folder: never in a folder that
// another user has put in its place, never through another user's link.

#include "ordinary_user.h"
#include "playback/entry_labeller.h"
#include "playlist/playlist_commands.h"
#include "playlist/plf_file.h"
#include "recorded_log.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

class SavedPlaylist : public testing::Test {
 protected:
  SavedPlaylist() { model.AddEntry("/music/a.mp3"); }
  PlaylistModel model{EntryLabeller()};
};

// The personal folder was the user's at the start; by the exit another user
// (root plays them; the test runs as "nobody") has put a folder of theirs in
// its place, with a link to the user's file as the saved playlist.
TEST_F(SavedPlaylist, AFolderOfAnotherUserInThePersonalFoldersPlaceIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
  const QString documents = test::NewTempDir("documents");
  const QString personal = documents + "/Zefo";
  const QString victim = documents + "/notes.txt";
  test::WriteFile(victim, "the user's\n");
  ASSERT_TRUE(QDir().mkdir(personal));
  ASSERT_EQ(::chmod(QFile::encodeName(personal).constData(), 0777), 0);
  ASSERT_TRUE(QFile::link(victim, personal + "/default.plf"));
  const test::AsOrdinaryUser user({victim});
  ASSERT_TRUE(user.ok());
  try {
    SavePlaylistAtExit(model, personal);
    ADD_FAILURE() << "the save reported success";
  } catch (const PlaylistWriteError& error) {
    EXPECT_TRUE(error.message().contains("default.plf")) << error.what();
    EXPECT_TRUE(error.message().contains("a folder of another user")) << error.what();
  }
  EXPECT_EQ(test::ReadFile(victim), "the user's\n");
  EXPECT_TRUE(QFileInfo(personal + "/default.plf").isSymLink());
  EXPECT_EQ(QDir(personal).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"default.plf"});
}

// A folder of the user's that others could write by the exit is closed to
// them again, and the list is saved in it.
TEST_F(SavedPlaylist, AFolderOfTheUsersThatOthersMayWriteIsNarrowedAndWritten) {
  const QString personal = test::NewTempDir("Zefo");
  ASSERT_EQ(::chmod(QFile::encodeName(personal).constData(), 0777), 0);
  SavePlaylistAtExit(model, personal);
  EXPECT_EQ(test::ReadFile(personal + "/default.plf"), "/music/a.mp3\r\n");
  EXPECT_EQ(QFileInfo(personal).permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
}

// Without a personal folder there is no saved playlist: no path is formed
// from the empty folder ("/default.plf"), nothing is written, and one log
// line says so.
TEST_F(SavedPlaylist, WithoutAPersonalFolderNothingIsWrittenAndOneLineSaysSo) {
  const bool wasThere = QFile::exists("/default.plf");
  const test::RecordedLog log;
  EXPECT_EQ(SavedPlaylistPath(QString()), QString());
  EXPECT_EQ(log.Lines(), QStringList{"zefo.playlist: there is no personal folder: the saved playlist is neither read "
                                     "nor written"});
  log.Lines().clear();
  EXPECT_NO_THROW(SavePlaylistAtExit(model, QString()));
  EXPECT_EQ(log.Lines().size(), 1) << log.Lines().join('\n').toStdString();
  if (!wasThere) {
    EXPECT_FALSE(QFile::exists("/default.plf"));
  }
  EXPECT_EQ(SavedPlaylistPath("/home/u/Documents/Zefo"), "/home/u/Documents/Zefo/default.plf");
}

}  // namespace
}  // namespace zefo
