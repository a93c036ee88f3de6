// SPDX-License-Identifier: GPL-3.0-or-later
// The five windows as the start-up makes them, on a session bus of this
// test's own: every method and property of the media controls driven with
// playerctl and dbus-send from outside, the transport's state read back
// here, and the signals watched with dbus-monitor.

#include "player_test_support.h"
#include "mpris/mpris_service.h"
#include "playlist/file_url.h"
#include "private_bus.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "test_env.h"
#include "ui/main_windows.h"
#include "player/player_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

namespace zefo {
namespace {

// The bus of this test program, for all its tests: the process's session
// bus connection is made once and kept.
class BusEnvironment : public ::testing::Environment {
 public:
  // Runs once, before the first test. The address goes into the environment before any window is
  // made, because the session bus connection reads it when it is opened and is kept from then on.
  // With no dbus-daemon, or one that did not start, bus_ stays null and the environment is left
  // alone; the fixture's SetUp tells the two cases apart.
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
    bus_ = std::make_unique<test::PrivateBus>();
    if (!bus_->Start()) {
      bus_.reset();
      return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().toUtf8().constData(), 1);
  }
  void TearDown() override { bus_.reset(); }
  static test::PrivateBus* Bus() { return bus_.get(); }

 private:
  // Static, so that Bus() works without a pointer to the environment object, which belongs to
  // gtest. Null means there is no bus.
  static inline std::unique_ptr<test::PrivateBus> bus_;
};

// The constant exists for its initializer, which registers the environment before main runs the
// tests. gtest takes ownership of the object and deletes it, so there is no delete here.
const ::testing::Environment* const kBusEnvironment = ::testing::AddGlobalTestEnvironment(new BusEnvironment);

test::PrivateBus* Bus() { return BusEnvironment::Bus(); }

// The path as bytes in the file system's encoding, the form in which the tests compare it with
// PlayingPath and write it into playlists.
QByteArray FixturePath(const QString& name) { return QFile::encodeName(test::Fixture(name)); }

// Polls `condition` while turning the event loop, since the windows under test live in this
// process and need their events handled to change state. The condition is tested before the clock,
// so it is tried at least once and a state already reached returns at once, with no event handled.
bool WaitFor(const std::function<bool()>& condition, int boundMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > boundMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

const QString kDest = QStringLiteral("--dest=org.mpris.MediaPlayer2.zefo");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

class PlayerMprisBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing tool skips the test: GTEST_SKIP returns from SetUp, the test body does not run,
    // but TearDown still does.
    for (const char* tool : {"dbus-daemon", "dbus-send", "dbus-monitor", "playerctl"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
    // dbus-daemon was found just above, so a null bus here means that it failed to start, which is
    // a failure and not a reason to skip.
    ASSERT_NE(Bus(), nullptr) << "dbus-daemon did not start";
    test::WriteFirstRunSettings();
    ASSERT_TRUE(windows_.Create());
    windows_.SetPersonalDir(test::NewTempDir(QStringLiteral("personal")));
    player_ = windows_.DarvPlayer();
    ASSERT_NE(windows_.Mpris(), nullptr);
    // kDest and playerctl's --player=zefo address exactly this name; under another one the calls
    // below would not reach the player.
    ASSERT_EQ(windows_.Mpris()->ServiceName(), "org.mpris.MediaPlayer2.zefo");
    // The tests rely on this order: entry 1 is the 60 s track, long enough for the seeks to 30 and
    // 35, and entry 2 carries the tags that the metadata check reads.
    for (const char* name : {"cbr128_5s.mp3", "tone_44k_stereo_16_60s.wav", "id3v2_and_v1_5s.mp3"})
      player_->Playlist().AddEntry(FixturePath(name));
    player_->Playlist().Select(0);
  }
  // Also runs after a skipped or failed SetUp, so Destroy may be called without a successful
  // Create.
  void TearDown() override { windows_.Destroy(); }

  Transport& T() { return player_->Playback(); }
  PlaylistModel& List() { return player_->Playlist(); }

  // playerctl on the test's bus; its output without the line end.
  QString Playerctl(const QStringList& args) {
    // A failed call is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
    // value; the test goes on with whatever was printed.
    const test::PrivateBus::Result r = Bus()->Run(QStringLiteral("playerctl"), QStringList{"--player=zefo"} + args);
    EXPECT_EQ(r.exitCode, 0) << "playerctl " << args.join(' ').toStdString() << ": " << r.err.toStdString();
    return r.out.trimmed();
  }
  // A method of the Player interface through dbus-send.
  test::PrivateBus::Result Call(const QString& method, const QStringList& args = {}) {
    // The exit code is left to the caller, because some calls are meant to be refused. With
    // --print-reply dbus-send waits for the answer, and an error reply gives a non-zero exit code.
    return Bus()->Run(QStringLiteral("dbus-send"),
                      QStringList{"--session", "--print-reply", kDest, kPath, kPlayer + "." + method} + args);
  }
  // A property's value as dbus-send prints it, "variant" and its type stripped.
  QString Get(const QString& interface, const QString& property) {
    const test::PrivateBus::Result r =
        Bus()->Run(QStringLiteral("dbus-send"), {"--session", "--print-reply", kDest, kPath,
                                                 "org.freedesktop.DBus.Properties.Get", "string:" + interface,
                                                 "string:" + property});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Cuts up to and including the word "variant" (7 letters) and collapses the white space. The
    // value's own type stays in front: "variant       boolean true" becomes "boolean true".
    // Without a variant in the output, as after an error, the result is empty.
    const qsizetype at = r.out.indexOf("variant");
    return at < 0 ? QString() : r.out.mid(at + 7).simplified();
  }
  // Sets a property of the Player interface. `value` names its own type: "double:1.5" is sent as
  // "variant:double:1.5".
  void Set(const QString& property, const QString& value) {
    const test::PrivateBus::Result r = Bus()->Run(
        QStringLiteral("dbus-send"), {"--session", "--print-reply", kDest, kPath, "org.freedesktop.DBus.Properties.Set",
                                      "string:" + kPlayer, "string:" + property, "variant:" + value});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  }

  // Declared before windows_, so it is in place before the windows are made and outlives them.
  test::RecordedBoxes boxes_;
  MainWindows windows_;
  TDarvPlayer* player_ = nullptr;
};

// One running sequence: each step starts from the state the one before it left, so the order of
// the calls matters.
TEST_F(PlayerMprisBus, EachMethodRunsTheTransport) {
  Playerctl({"play"});
  ASSERT_TRUE(WaitFor([&] { return T().IsPlaying(); }));
  EXPECT_EQ(T().PlayingPath(), List().Path(0));

  Playerctl({"pause"});
  ASSERT_TRUE(WaitFor([&] { return T().Paused(); }));
  Playerctl({"play-pause"});
  ASSERT_TRUE(WaitFor([&] { return !T().Paused() && T().IsPlaying(); }));

  Playerctl({"next"});
  ASSERT_TRUE(WaitFor([&] { return List().SelectedIndex() == 1 && T().PlayingPath() == List().Path(1); }));

  Playerctl({"position", "30"});  // SetPosition on the current track
  ASSERT_TRUE(WaitFor([&] { return T().PositionBar().Position() == 30; }));
  // A relative step: 30 + 5 = 35.
  Playerctl({"position", "5+"});  // Seek
  ASSERT_TRUE(WaitFor([&] { return T().PositionBar().Position() == 35; }));
  // MPRIS counts in microseconds, so this is 100 s back from 35. The target lies before the start
  // of the track and is held at 0.
  EXPECT_EQ(Call("Seek", {"int64:-100000000"}).exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return T().PositionBar().Position() == 0; }));
  // A stale track id is ignored.
  EXPECT_EQ(Call("SetPosition", {"objpath:/zefo/track/0", "int64:20000000"}).exitCode, 0);
  // The ignored call is answered without an error, so the reply proves nothing. The pause and one
  // turn of the event loop give a wrongly accepted position, 20 on the bar, time to show. The wait
  // is kept well under a second, or normal playing could move the bar off 0.
  QThread::msleep(100);
  QApplication::processEvents();
  EXPECT_EQ(T().PositionBar().Position(), 0);

  Playerctl({"previous"});
  ASSERT_TRUE(WaitFor([&] { return List().SelectedIndex() == 0 && T().PlayingPath() == List().Path(0); }));
  EXPECT_EQ(Call("Play").exitCode, 0);
  EXPECT_EQ(Call("Stop").exitCode, 0);
  ASSERT_TRUE(WaitFor([&] { return !T().IsPlaying() && T().PlayingPath().isEmpty(); }));

  const QString list = test::NewTempDir(QStringLiteral("open")) + "/two.plf";
  test::WriteFile(list, FixturePath("tone_5s.ogg") + "\r\n" + FixturePath("cbr128_noinfo_5s.mp3") + "\r\n");
  Playerctl({"open", FileUrl(QFile::encodeName(list))});
  // Opening a playlist replaces the list: the three entries of SetUp give way to the two of the
  // file, and the first of them plays.
  ASSERT_TRUE(WaitFor([&] { return List().Count() == 2 && T().PlayingPath() == FixturePath("tone_5s.ogg"); }));
  const test::PrivateBus::Result web = Call("OpenUri", {"string:https://example.org/a.mp3"});
  EXPECT_NE(web.exitCode, 0);
  EXPECT_TRUE(web.err.contains("NotSupported")) << web.err.toStdString();
  // A local file that is neither audio nor a playlist leaves the list alone.
  const QString text = test::NewTempDir(QStringLiteral("open-text")) + "/passwd";
  test::WriteFile(text, "root:x:0:0:root:/root:/bin/bash\n");
  const test::PrivateBus::Result other = Call("OpenUri", {"string:" + FileUrl(QFile::encodeName(text))});
  EXPECT_NE(other.exitCode, 0);
  EXPECT_TRUE(other.err.contains("NotSupported")) << other.err.toStdString();
  EXPECT_EQ(List().Count(), 2);
  EXPECT_EQ(T().PlayingPath(), FixturePath("tone_5s.ogg"));
  // The refusals went back to the caller as D-Bus errors; no message box came up.
  EXPECT_TRUE(boxes_.Boxes().isEmpty());
}

TEST_F(PlayerMprisBus, RaiseShowsTheWindowAndQuitRunsTheExitCommand) {
  ASSERT_FALSE(player_->isVisible());
  EXPECT_EQ(Bus()->Run("dbus-send", {"--session", "--print-reply", kDest, kPath, "org.mpris.MediaPlayer2.Raise"}).exitCode,
            0);
  ASSERT_TRUE(WaitFor([&] { return player_->isVisible(); }));

  int quits = 0;
  player_->SetQuitHook([&quits] { ++quits; });
  // Stored as 0 first, so that the 1 read below can only come from the Exit command. The window is
  // visible by then, after Raise.
  WriteRegStr(RegKey, val::SW, QStringLiteral("0"));
  EXPECT_EQ(Bus()->Run("dbus-send", {"--session", "--print-reply", kDest, kPath, "org.mpris.MediaPlayer2.Quit"}).exitCode,
            0);
  ASSERT_TRUE(WaitFor([&] { return quits == 1; }));
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1") << "the Exit command stores that the window was shown";
}

TEST_F(PlayerMprisBus, PropertiesAreTheTransportsState) {
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "Identity"), "string \"Zefo\"");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "DesktopEntry"), "string \"zefo\"");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "CanQuit"), "boolean true");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "CanRaise"), "boolean true");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "HasTrackList"), "boolean false");
  EXPECT_TRUE(Get("org.mpris.MediaPlayer2", "SupportedUriSchemes").contains("\"file\""));

  EXPECT_EQ(Playerctl({"status"}), "Stopped");
  EXPECT_EQ(Get(kPlayer, "CanPlay"), "boolean true");
  // Nothing plays yet, so there is nothing to pause or seek in; entry 0 of three is selected, so
  // there is a next entry but no previous one.
  EXPECT_EQ(Get(kPlayer, "CanPause"), "boolean false");
  EXPECT_EQ(Get(kPlayer, "CanSeek"), "boolean false");
  EXPECT_EQ(Get(kPlayer, "CanGoPrevious"), "boolean false");
  EXPECT_EQ(Get(kPlayer, "CanGoNext"), "boolean true");
  EXPECT_EQ(Get(kPlayer, "CanControl"), "boolean true");
  EXPECT_EQ(Get(kPlayer, "Rate"), "double 1");

  List().Select(2);
  T().PlaySelected();
  EXPECT_EQ(Playerctl({"status"}), "Playing");
  EXPECT_EQ(Playerctl({"metadata", "--format", "{{xesam:artist}}|{{xesam:title}}|{{mpris:length}}"}),
            "Artist One|Title One|5000000");
  EXPECT_EQ(Playerctl({"metadata", "xesam:url"}), FileUrl(List().Path(2)));
  EXPECT_EQ(Get(kPlayer, "CanSeek"), "boolean true");
  EXPECT_EQ(Get(kPlayer, "CanGoNext"), "boolean true") << "Next would stop the last entry";
  T().HoldForSeek();  // the position bar pressed: paused
  EXPECT_EQ(Playerctl({"status"}), "Paused");
  const double position = Playerctl({"position"}).toDouble();
  EXPECT_GE(position, 0.0);
  EXPECT_LT(position, 5.0);

  // The volume bar runs the other way round from the MPRIS volume: volume = (100 - position) /
  // 100. Position 20 reads as 0.8, and setting 0.3 puts the bar at 70.
  T().VolumeBar().SetPosition(20);
  EXPECT_EQ(Playerctl({"volume"}), "0.800000");
  Playerctl({"volume", "0.3"});
  ASSERT_TRUE(WaitFor([&] { return T().VolumeBar().Position() == 70; }));
  // Above the top of the range: 1.5 is held at full volume, which is position 0.
  Set("Volume", "double:1.5");
  ASSERT_TRUE(WaitFor([&] { return T().VolumeBar().Position() == 0; }));

  EXPECT_EQ(Playerctl({"loop"}), "None");
  Playerctl({"loop", "Playlist"});
  ASSERT_TRUE(WaitFor([&] { return T().Repeat(); }));
  Set("LoopStatus", "string:None");
  ASSERT_TRUE(WaitFor([&] { return !T().Repeat(); }));
  // The opposite direction: a change made in the player itself has to be seen from the bus.
  T().SetRepeat(true);
  EXPECT_EQ(Playerctl({"loop"}), "Playlist");

  Playerctl({"shuffle", "On"});
  ASSERT_TRUE(WaitFor([&] { return T().Shuffle(); }));
  EXPECT_TRUE(player_->findChild<QAction*>("MixPL")->isChecked()) << "the menu's check mark follows";
  Set("Shuffle", "boolean:false");
  ASSERT_TRUE(WaitFor([&] { return !T().Shuffle(); }));
  EXPECT_EQ(Playerctl({"shuffle"}), "Off");
}

// The signals dbus-monitor saw, one "member=..." line each.
class Monitor {
 public:
  explicit Monitor(const test::PrivateBus& bus) {
    process_.setProcessEnvironment(bus.With(QProcessEnvironment::systemEnvironment()));
    process_.start(QStringLiteral("dbus-monitor"),
                   {"--session", "type='signal',path='/org/mpris/MediaPlayer2'"});
    process_.waitForStarted(10000);
    // dbus-monitor says it is listening with the NameAcquired it receives.
    WaitFor([this] { return Text().contains("NameAcquired"); });
  }
  ~Monitor() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  // Reading empties the process's buffer, so the output is gathered in text_ and holds what has
  // arrived since the start.
  QString Text() {
    text_ += QString::fromUtf8(process_.readAllStandardOutput());
    return text_;
  }
  // A running total, not the number since the last call; the expected counts in the test below
  // therefore grow from 1 to 3.
  int Count(const QString& member) { return static_cast<int>(Text().count("member=" + member)); }

 private:
  QProcess process_;
  QString text_;
};

TEST_F(PlayerMprisBus, SignalsFollowChangesAndNeverTheClock) {
  // The set-up's own report (entries added, one selected) goes out before
  // the monitor listens: it runs at the next turn of the event loop, and the
  // answer to a call leaves the player's connection after it.
  QApplication::processEvents();
  Get(kPlayer, QStringLiteral("PlaybackStatus"));
  Monitor monitor(*Bus());
  List().Select(1);  // the 60 s track
  T().PlaySelected();
  // dbus-monitor's lines may come in pieces: wait for the whole report.
  ASSERT_TRUE(WaitFor([&] {
    // Requires the new track's metadata and the status together, so that the count below is taken
    // once both have been printed.
    const QString text = monitor.Text();
    return text.contains("xesam:url") && text.contains("\"Playing\"");
  }));
  EXPECT_EQ(monitor.Count("PropertiesChanged"), 1) << "a start is one report";

  Playerctl({"position", "3"});
  ASSERT_TRUE(WaitFor([&] { return monitor.Text().contains("int64 3000000"); }));
  EXPECT_EQ(monitor.Count("Seeked"), 1);

  // Playing on for a while: the position moves, nothing is signalled.
  const QString before = monitor.Text();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 2500) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(monitor.Count("PropertiesChanged"), 1) << monitor.Text().mid(before.size()).toStdString();
  EXPECT_EQ(monitor.Count("Seeked"), 1);
  // Proves that the clock did run: 2.5 s of playing from 3 leaves the bar at 4 or more. With a
  // stalled track the absence of signals would show nothing.
  EXPECT_GE(T().PositionBar().Position(), 4);

  T().VolumeBar().SetPosition(50);
  ASSERT_TRUE(WaitFor([&] { return monitor.Text().contains("double 0.5"); }));
  EXPECT_EQ(monitor.Count("PropertiesChanged"), 2);
  T().Stop();
  ASSERT_TRUE(WaitFor([&] { return monitor.Text().contains("\"Stopped\""); }));
  EXPECT_EQ(monitor.Count("PropertiesChanged"), 3);
}

}  // namespace
}  // namespace zefo
