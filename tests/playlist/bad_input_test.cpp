// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordinary_user.h"
#include "playback/entry_labeller.h"
#include "playlist/playlist_commands.h"
#include "playlist/plf_file.h"
#include "settings/io_error.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zefo {
namespace {

// Feeds the playlist loader and the folder scan oversized, binary and unreadable input, and checks
// the paths, labels and selection left in the model. Files are made in fresh temporary folders or
// taken from fixtures, then loaded into a model that labels entries with EntryLabeller. A failed
// read must surface as IoError, while a playlist that may not be opened just leaves the model
// empty.
QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// These load with the real labels: every path is probed and its tag read.

TEST(BadInput, MillionLinePlaylist) {
  const QString file = test::NewTempDir("bad") + "/million.plf";
  QByteArray text;
  // Each line takes 9 bytes: "/none/", one digit and the two-byte line end, a million times over.
  text.reserve(9'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += "/none/" + QByteArray::number(i % 10) + "\r\n";
  test::WriteFile(file, text);
  // Braces are needed: with parentheses this would declare a function rather than a model.
  PlaylistModel model{EntryLabeller()};
  LoadPlaylist(model, file);
  ASSERT_EQ(model.Count(), 1'000'000);
  EXPECT_EQ(model.Path(999'999), "/none/9");
  // No such file exists, so the label is the bare file name with question marks for the length.
  EXPECT_EQ(model.Label(999'999), "9, ??:??");
  EXPECT_EQ(model.SelectedIndex(), 0);
}

TEST(BadInput, LineOfAHundredThousandBytes) {
  const QString file = test::NewTempDir("bad") + "/long.plf";
  const QByteArray line = "/" + QByteArray(100'000, 'n') + ".mp3";
  // The second line has no line end, so this also checks that an unterminated last line is loaded.
  test::WriteFile(file, line + "\r\n/short.mp3");
  PlaylistModel model{EntryLabeller()};
  LoadPlaylist(model, file);
  ASSERT_EQ(model.Count(), 2);
  EXPECT_EQ(model.Path(0), line);
  EXPECT_EQ(model.Label(0), QString(100'000, 'n') + ", ??:??");
  EXPECT_EQ(model.Label(1), "short, ??:??");
}

TEST(BadInput, BinaryFileAsPlaylist) {
  const QString file = test::Fixture("random_bytes.mp3");
  // The expected paths come from the parser itself, so the test pins the loader to the parser,
  // whatever lines the bytes happen to form.
  const QList<QByteArray> lines = ParsePlaylistText(test::ReadFile(file));
  PlaylistModel model{EntryLabeller()};
  LoadPlaylist(model, file);
  EXPECT_EQ(model.Paths(), lines);
  for (int i = 0; i < model.Count(); ++i) EXPECT_TRUE(model.Label(i).endsWith(", ??:??")) << i;
}

TEST(BadInput, AudioFileAsPlaylist) {
  PlaylistModel model{EntryLabeller()};
  LoadPlaylist(model, test::Fixture("cbr128_5s.mp3"));
  EXPECT_EQ(model.Paths(), ParsePlaylistText(test::ReadFile(test::Fixture("cbr128_5s.mp3"))));
}

TEST(BadInput, FolderOfTenThousandFiles) {
  const QString dir = test::NewTempDir("many");
  const QByteArray f = Bytes(dir);
  // Files are created in descending order, so creation order cannot pass for sorted order. Padding
  // to five digits makes byte order match number order, and only odd numbers get .mp3, which
  // leaves 5,000 of the 10,000 to be added.
  for (int i = 9'999; i >= 0; --i) {
    const QByteArray path = f + "/f" + QByteArray::number(i).rightJustified(5, '0') + (i % 2 ? ".mp3" : ".txt");
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  PlaylistModel model{EntryLabeller()};
  AddFolder(model, dir);
  ASSERT_EQ(model.Count(), 5'000);
  EXPECT_EQ(model.Path(0), f + "/f00001.mp3");
  EXPECT_EQ(model.Path(4'999), f + "/f09999.mp3");
  EXPECT_EQ(model.Label(4'999), "f09999, ??:??");
  // Adding a folder selects the last entry added, whereas loading a playlist selects the first.
  EXPECT_EQ(model.SelectedIndex(), 4'999);
}

// Reading this process's memory at offset 0 fails with EIO after the open.
TEST(BadInput, ReadFailureAfterOpeningEndsTheLoadWithIoError) {
  PlaylistModel model{EntryLabeller()};
  // An entry is present beforehand, so the count of 0 at the end shows that the failed load also
  // dropped the old list.
  model.AppendEntries({{"x", "x"}});
  try {
    LoadPlaylist(model, QByteArray("/proc/self/mem"));
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), EIO);
  }
  EXPECT_EQ(model.Count(), 0);
  EXPECT_EQ(model.SelectedIndex(), -1);
}

TEST(BadInput, UnreadablePlaylistLoadsNothing) {
  const QString dir = test::NewTempDir("bad");
  const QString file = dir + "/locked.plf";
  test::WriteFile(file, "/a.mp3\r\n");
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
  PlaylistModel model{EntryLabeller()};
  model.AppendEntries({{"x", "x"}});
  {
    // Root can read a file whatever its permission bits, so the load has to run as an ordinary
    // user for the lock to count.
    const test::AsOrdinaryUser user({dir});
    ASSERT_TRUE(user.ok());
    LoadPlaylist(model, file);
  }
  EXPECT_EQ(model.Count(), 0);
}

}  // namespace
}  // namespace zefo
