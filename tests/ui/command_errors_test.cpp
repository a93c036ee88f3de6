// SPDX-License-Identifier: GPL-3.0-or-later
// An error that ends a command where Qt's own dispatch started it (a menu
// action, the position timer, the hand-off socket, a dialog button) is shown
// in the "Zefo" box and the program goes on. The test process runs a plain
// QApplication, which catches nothing: an error that crossed the dispatch
// would end the test.
//
// The fault is a disk that fails the ID3v1 tag's read (128 bytes at the end
// of one file) with EIO while the test says so; every other read of the file,
// the decoder's among them, goes through.

#include "handoff/handoff_client.h"
#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "player_test_support.h"
#include "playlist/playlist_model.h"
#include "test_env.h"
#include "ui/main_windows.h"
#include "dialogs/opt_window.h"
#include "player/player_window.h"
#include "dialogs/tag_edit_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>

namespace {

// Replaces pread and pread64 for the test program so that one chosen read can fail on demand. Both
// go through FailOrRead, which either returns EIO or passes the call to the next definition. The
// fixture writes a file the filter recognises by name and an ordinary one, and records the message
// boxes. Each test does its setup with the flag off, raises it, starts a command by a different
// route, then checks the box and the state left behind. The flag is atomic because reads may come
// from other threads.
std::atomic<bool> failTagReads = false;
constexpr const char* kFailingName = "failing-disk.wav";

// Only a descriptor is known here, so the file's path is looked up through its link in /proc. The
// flag and the size are tested first, which spares other reads the lookup.
bool IsFailingTagRead(int fd, size_t count) {
  if (!failTagReads || count != 128) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  // readlink does not end its result with a zero, so one byte is held back for it.
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const size_t nameLength = std::strlen(kFailingName);
  // Compares the end of the path with the name. The length test comes first, since a shorter path
  // would put the pointer before the start of target.
  return static_cast<size_t>(n) >= nameLength && std::strcmp(target + n - nameLength, kFailingName) == 0;
}

using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);

ssize_t FailOrRead(const char* symbol, int fd, void* buffer, size_t count, off_t offset) {
  if (IsFailingTagRead(fd, count)) {
    // EIO is 5 on Linux, the number the tests expect in "I/O error 5".
    errno = EIO;
    return -1;
  }
  // RTLD_NEXT looks past this program's own definitions. Finding those again would make the call
  // recurse without end.
  static const auto next = reinterpret_cast<PreadFunction>(::dlsym(RTLD_NEXT, symbol));
  return next(fd, buffer, count, offset);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  return FailOrRead("pread", fd, buffer, count, offset);
}
extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return FailOrRead("pread64", fd, buffer, count, offset);
}

namespace zefo {
namespace {

// Runs this thread's Qt events until `done` holds or the time is up. The condition is tested
// before the clock, so one that already holds succeeds even with no time left.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.hasExpired(timeoutMs)) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class CommandErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFirstRunSettings();
    const QString folder = test::NewTempDir(QStringLiteral("music"));
    // The path must end in kFailingName, or IsFailingTagRead lets its reads through.
    failing_ = folder + QLatin1Char('/') + QLatin1String(kFailingName);
    test::WriteFile(failing_, test::MonoWav(8000, 8000));
    oneSecond_ = folder + QStringLiteral("/one-second.wav");
    test::WriteFile(oneSecond_, test::MonoWav(8000, 8000));
  }
  // The flag is global to the process, so it is cleared even after a failed assertion; otherwise
  // the next test would start with failing reads.
  void TearDown() override { failTagReads = false; }

  // The size is asserted first because front() on an empty list is undefined. A failed ASSERT
  // leaves only this helper, and the calling test carries on.
  void ExpectOneIoErrorBox() const {
    ASSERT_EQ(boxes_.Boxes().size(), 1);
    EXPECT_EQ(boxes_.Boxes().front().text, "I/O error 5");
    EXPECT_EQ(boxes_.Boxes().front().caption, "Zefo");
    EXPECT_EQ(boxes_.Boxes().front().icon, MessageBoxSpec::Icon::Critical);
  }

  test::RecordedBoxes boxes_;
  QString failing_;
  QString oneSecond_;
};

TEST_F(CommandErrors, AMenuCommandShowsTheBoxAndLeavesThePlaylistAsItWas) {
  MainWindows windows;
  ASSERT_TRUE(windows.Create());
  windows.SetPersonalDir(test::NewTempDir(QStringLiteral("personal")));
  TDarvPlayer& player = *windows.DarvPlayer();
  auto dialogs = std::make_unique<test::AnsweredDialogs>();
  // The same file answers both AddFile commands below, so the flag is the only difference between
  // the failure and the success.
  dialogs->addFile = failing_;
  player.SetDialogs(std::move(dialogs));

  failTagReads = true;
  test::Child<QAction>(player, "AddFile")->trigger();
  ExpectOneIoErrorBox();
  EXPECT_TRUE(player.Playlist().IsEmpty());

  // The program goes on: the next command works.
  failTagReads = false;
  test::Child<QAction>(player, "AddFile")->trigger();
  EXPECT_EQ(player.Playlist().Count(), 1);
}

TEST_F(CommandErrors, ThePositionTimerShowsTheBoxWhenTheNextEntryCannotBeRead) {
  MainWindows windows;
  ASSERT_TRUE(windows.Create());
  windows.SetPersonalDir(test::NewTempDir(QStringLiteral("personal")));
  TDarvPlayer& player = *windows.DarvPlayer();
  player.Playlist().AppendEntries({{QStringLiteral("one"), QFile::encodeName(oneSecond_)},
                                   {QStringLiteral("failing"), QFile::encodeName(failing_)}});
  player.Playlist().Select(0);
  // Raising the flag before playback starts does not disturb the first track, since its file has
  // another name.
  failTagReads = true;
  player.Playback().PlaySelected();
  ASSERT_TRUE(player.Playback().PositionBar().Enabled());

  // The timer ends the first track and opens the second, whose tag read fails.
  ASSERT_TRUE(ProcessEventsUntil([this] { return !boxes_.Boxes().isEmpty(); }));
  ExpectOneIoErrorBox();
  // The selection has already moved to the failing entry when the error is shown, and it stays
  // there.
  EXPECT_EQ(player.Playlist().SelectedIndex(), 1);
  EXPECT_TRUE(player.Playback().PositionTimer().isActive());
}

TEST_F(CommandErrors, AHandOffShowsTheBoxAndTheSecondStartStillGetsItsReply) {
  MainWindows windows;
  ASSERT_TRUE(windows.Create());
  windows.SetPersonalDir(test::NewTempDir(QStringLiteral("personal")));
  HandoffServer server(InstancePaths::ForUser().socket);
  windows.ConnectHandoff(server);
  // The path has to be in the hand-off file before the sender thread notifies the server.
  test::WriteFile(InstancePaths::ForUser().handoff, QFile::encodeName(failing_) + "\r\n");

  failTagReads = true;
  std::atomic<bool> done = false;
  NotifyResult result = NotifyResult::NoReceiver;
  // The sender blocks until it has its answer, so it runs on its own thread while this one
  // processes the events that let the server reply.
  std::thread sender([&] {
    result = NotifyRunningInstance(QFile::encodeName(InstancePaths::ForUser().socket), 10000);
    // Set after `result`, so whoever sees `done` can rely on the result being written.
    done = true;
  });
  const bool replied = ProcessEventsUntil([&] { return done.load(); }, 15000);
  // Joined before the assertion: returning from the test with a joinable thread would call
  // std::terminate.
  sender.join();
  ASSERT_TRUE(replied);
  EXPECT_EQ(result, NotifyResult::Replied);
  ExpectOneIoErrorBox();
  EXPECT_TRUE(windows.DarvPlayer()->Playlist().IsEmpty());
}

TEST_F(CommandErrors, TheTagEditorsSaveButtonShowsTheBox) {
  MainWindows windows;
  ASSERT_TRUE(windows.Create());
  windows.SetPersonalDir(test::NewTempDir(QStringLiteral("personal")));
  TDarvPlayer& player = *windows.DarvPlayer();
  player.Playlist().AppendEntries({{QStringLiteral("failing"), QFile::encodeName(failing_)}});
  player.Playlist().Select(0);
  TTagEdit& editor = *windows.TagEdit();
  editor.xTagEdShowClick();
  // Opening the editor already shows one box, so the failed save must add the second, and the
  // checks below look at back().
  ASSERT_EQ(boxes_.Boxes().size(), 1) << "the file has no tag yet";
  // Taken before the save so that the last check can show that the failed save changed no byte.
  const QByteArray before = test::ReadFile(failing_);

  failTagReads = true;
  QTest::mouseClick(test::Child<QPushButton>(editor, "Agree"), Qt::LeftButton);
  ASSERT_EQ(boxes_.Boxes().size(), 2);
  EXPECT_EQ(boxes_.Boxes().back().text, "I/O error 5");
  EXPECT_EQ(boxes_.Boxes().back().caption, "Zefo");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(test::ReadFile(failing_), before);
}

}  // namespace
}  // namespace zefo
