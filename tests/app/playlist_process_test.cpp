// SPDX-License-Identifier: GPL-3.0-or-later
// What the real program loads from its command line and from a second start,
// seen through its media controls on a session bus of the test's own and in
// the playlist it saves at exit.

#include "handoff/instance_paths.h"
#include "private_bus.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::test {
namespace {

bool HaveTools() { return test::HaveExecutables({"dbus-daemon", "playerctl"}); }

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// A WAV of `seconds` at 8 kHz: long enough to be playing still when asked.
QByteArray Song(int seconds) { return MonoWav(8000, 8000 * seconds); }

// Writes `bytes` to a file whose name's bytes are `path` as they stand (a
// name in Windows-1251, which QString would not keep).
bool WriteRaw(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
  return ::close(fd) == 0 && written;
}

// The file: URL the media controls give for `path`, its bytes percent-encoded.
QString UrlOf(const QByteArray& path) { return "file://" + QString::fromLatin1(path.toPercentEncoding("/")); }

// The real player of one user, its media controls reached with playerctl.
class RunningPlayer {
 public:
  explicit RunningPlayer(const QString& hint) : user_(UserFolders::Make(hint)) {}
  ~RunningPlayer() {
    if (zefo_) Terminate(*zefo_);
  }

  // Starts the player with `args` and waits until its media controls answer.
  bool Start(const QStringList& args) {
    if (!bus_.Start()) return false;
    zefo_ = StartZefo(Env(), args);
    if (!WaitForFirstInstance(*zefo_, InstancePaths::In(user_.ZefoRuntime()).lock)) return false;
    return WaitUntil([&] { return Ask({"--list-all"}).split('\n').contains("zefo"); });
  }
  QString Ask(const QStringList& args) { return bus_.Run("playerctl", args).out.trimmed(); }
  QString Status() { return Ask({"status"}); }
  QString Title() { return Ask({"metadata", "xesam:title"}); }
  // Waits until the track titled `title` plays.
  bool WaitForPlaying(const QString& title) {
    return WaitUntil([&] { return Status() == "Playing" && Title() == title; });
  }
  // Waits until the file at `path` plays.
  bool WaitForPlayingFile(const QByteArray& path) {
    return WaitUntil([&] { return Status() == "Playing" && Ask({"metadata", "xesam:url"}) == UrlOf(path); });
  }
  // A second start with `args`, run to its end.
  Ended SecondStart(const QStringList& args) { return RunToEnd(Env(), args); }
  // Ends the player as a signal does and gives the playlist it saved.
  QByteArray SavedAtExit() {
    EXPECT_EQ(Terminate(*zefo_), 0);
    zefo_.reset();
    return ReadFile(user_.home + "/Zefo/default.plf");
  }
  const UserFolders& User() const { return user_; }

 private:
  QProcessEnvironment Env() const { return bus_.With(user_.Environment()); }

  UserFolders user_;
  PrivateBus bus_;
  std::unique_ptr<QProcess> zefo_;
};

TEST(PlaylistProcess, ASecondStartWithASongInAFolderNamedLikeAPlaylistPlaysTheSong) {
  if (!HaveTools()) GTEST_SKIP() << "no dbus-daemon or playerctl";
  const QString music = NewTempDir("music");
  ASSERT_TRUE(QDir().mkpath(music + "/old.plf"));
  WriteFile(music + "/first.wav", Song(60));
  WriteFile(music + "/old.plf/song.wav", Song(30));

  RunningPlayer player("plfdir");
  ASSERT_TRUE(player.Start({music + "/first.wav"}));
  ASSERT_TRUE(player.WaitForPlaying("first")) << "the command line's file does not play";

  const Ended second = player.SecondStart({music + "/old.plf/song.wav"});
  EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  EXPECT_TRUE(player.WaitForPlaying("song")) << "the WAV handed over does not play; status " << player.Status().toStdString();
  EXPECT_EQ(player.Ask({"metadata", "mpris:length"}), "30000000");
  EXPECT_EQ(player.SavedAtExit(), Bytes(music + "/old.plf/song.wav") + "\r\n");
  EXPECT_TRUE(player.User().Messages().isEmpty()) << player.User().Messages().join('\n').toStdString();
}

TEST(PlaylistProcess, AFolderOnTheCommandLineOrHandedOverPlaysItsAudioFiles) {
  if (!HaveTools()) GTEST_SKIP() << "no dbus-daemon or playerctl";
  const QString music = NewTempDir("music");
  for (const char* folder : {"/Album", "/Other"}) ASSERT_TRUE(QDir().mkpath(music + folder));
  WriteFile(music + "/Album/b.wav", Song(60));
  WriteFile(music + "/Album/a.wav", Song(60));
  WriteFile(music + "/Album/notes.txt", "x");
  WriteFile(music + "/Other/c.wav", Song(30));
  const QByteArray album = Bytes(music + "/Album");

  RunningPlayer player("folder");
  ASSERT_TRUE(player.Start({music + "/Album"}));
  EXPECT_TRUE(player.WaitForPlaying("a")) << "the folder's first file does not play";

  const Ended second = player.SecondStart({music + "/Other/"});
  EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  EXPECT_TRUE(player.WaitForPlaying("c")) << "the folder handed over does not play";
  const Ended third = player.SecondStart({music + "/Album", music + "/Other/c.wav"});
  EXPECT_EQ(third.exitCode, 0) << third.err.constData();
  EXPECT_TRUE(player.WaitForPlaying("a"));
  EXPECT_EQ(player.SavedAtExit(), album + "/a.wav\r\n" + album + "/b.wav\r\n" + Bytes(music + "/Other/c.wav") + "\r\n");
}

TEST(PlaylistProcess, APipeOrADeviceNamedLikeAPlaylistOnTheCommandLineIsLeftOut) {
  if (!HaveTools()) GTEST_SKIP() << "no dbus-daemon or playerctl";
  const QString music = NewTempDir("music");
  WriteFile(music + "/first.wav", Song(60));
  WriteFile(music + "/second.wav", Song(30));
  ASSERT_EQ(::mkfifo(Bytes(music + "/pipe.plf").constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", music + "/zero.plf"));

  RunningPlayer player("pipe");
  ASSERT_TRUE(player.Start({music + "/first.wav", music + "/pipe.plf", music + "/zero.plf"}));
  EXPECT_TRUE(player.WaitForPlaying("first"));
  const Ended second =
      player.SecondStart({music + "/zero.plf", music + "/pipe.plf", music + "/second.wav", music + "/pipe.plf"});
  EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  EXPECT_TRUE(player.WaitForPlaying("second"));
  EXPECT_EQ(player.SavedAtExit(), Bytes(music + "/second.wav") + "\r\n");
}

TEST(PlaylistProcess, ListsOfOtherPlayersLoadInTheirOrder) {
  if (!HaveTools()) GTEST_SKIP() << "no dbus-daemon or playerctl";
  const QString music = NewTempDir("music");
  const QByteArray m = Bytes(music);
  // An .m3u8 of relative Cyrillic paths, not in the order of their names.
  ASSERT_TRUE(QDir().mkpath(music + "/Альбом"));
  const QByteArrayList road = {m + "/Альбом/один.wav", m + "/Альбом/два.wav", m + "/Альбом/три.wav"};
  for (const QByteArray& song : road) ASSERT_TRUE(WriteRaw(song, Song(60)));
  WriteFile(music + "/road.m3u8", QString("#EXTM3U\n#EXTINF:60,Первая\nАльбом/один.wav\n#EXTINF:60,Вторая\n"
                                          "Альбом/два.wav\n# третья\nАльбом/три.wav\n").toUtf8());
  // An .m3u in Windows-1251 naming files whose names are in Windows-1251:
  // "Сборник/вторая.wav", then "Сборник/первая.wav".
  const QByteArray folder = "\xD1\xE1\xEE\xF0\xED\xE8\xEA";
  ASSERT_EQ(::mkdir((m + "/" + folder).constData(), 0755), 0);
  const QByteArrayList old = {m + "/" + folder + "/\xE2\xF2\xEE\xF0\xE0\xFF.wav",
                              m + "/" + folder + "/\xEF\xE5\xF0\xE2\xE0\xFF.wav"};
  for (const QByteArray& song : old) ASSERT_TRUE(WriteRaw(song, Song(60)));
  ASSERT_TRUE(WriteRaw(m + "/old.m3u", "#EXTM3U\r\n#EXTINF:60,\xC2\xF2\xEE\xF0\xE0\xFF\r\n" + folder +
                                           "/\xE2\xF2\xEE\xF0\xE0\xFF.wav\r\n" + old[1] + "\r\n"));
  // A .pls with its entries out of order and a stream, which is left out.
  WriteFile(music + "/radio.pls", "[playlist]\nFile3=" + QByteArray(old[0]) + "\nFile1=Альбом/три.wav\n"
                                  "File2=http://radio.example/live\nNumberOfEntries=3\n");

  RunningPlayer player("otherlists");
  ASSERT_TRUE(player.Start({music + "/road.m3u8"}));
  for (const QByteArray& song : road) {
    EXPECT_TRUE(player.WaitForPlayingFile(song)) << song.constData() << " does not play in its turn";
    player.Ask({"next"});
  }

  const Ended second = player.SecondStart({music + "/old.m3u"});
  EXPECT_EQ(second.exitCode, 0) << second.err.constData();
  for (const QByteArray& song : old) {
    EXPECT_TRUE(player.WaitForPlayingFile(song)) << "the Windows-1251 list does not play in its order";
    player.Ask({"next"});
  }

  const Ended third = player.SecondStart({music + "/radio.pls"});
  EXPECT_EQ(third.exitCode, 0) << third.err.constData();
  EXPECT_TRUE(third.err.contains("zefo.playlist: ")) << "the stream left out is not logged";
  EXPECT_TRUE(player.WaitForPlayingFile(road[2]));
  EXPECT_EQ(player.SavedAtExit(), road[2] + "\r\n" + old[0] + "\r\n") << "Zefo saves its own .plf only";
  EXPECT_TRUE(player.User().Messages().isEmpty()) << player.User().Messages().join('\n').toStdString();
}

}  // namespace
}  // namespace zefo::test
