// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up as the shipped zefo (src/app, no test hooks) shows it on a
// private X display: its boxes and windows read from the X server, the boxes
// closed with the keyboard.

#include "handoff/instance_paths.h"
#include "player_x_session.h"
#include "private_bus.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace zefo::test {
namespace {

const QString kShippedZefo = QStringLiteral(ZEFO_SHIPPED_EXECUTABLE);
const QString kSplashTitle = QStringLiteral("Всплывающая заставка ZEFO7099XXX lite");
const QString kPlayerTitle = QStringLiteral("\"Zefo\"");
// The splash's wait before the deferred start.
constexpr int kSplashWaitMs = 6000;

class StartupOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.StartPrivateDisplay(1024));
    user_ = UserFolders::Make(QStringLiteral("x"));
  }
  void TearDown() override {
    for (const std::unique_ptr<QProcess>& process : started_) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished(5000);
    }
  }

  // The user's folders, the display, X11 and SDL's dummy driver; no message log.
  QProcessEnvironment Env() const {
    QProcessEnvironment env = user_.Environment();
    env.insert(QStringLiteral("DISPLAY"), x_.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("ZEFO_MESSAGE_LOG"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
  }

  // The shipped zefo; with `trace`, under strace, which writes every call
  // that names a file to that file.
  QProcess& Start(const QProcessEnvironment& env, const QStringList& args = {}, const QString& trace = {}) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    if (trace.isEmpty()) {
      process->start(kShippedZefo, args);
    } else {
      process->start(QStringLiteral("strace"), QStringList{"-f", "-qq", "-e", "trace=%file", "-o", trace, "--",
                                                           kShippedZefo} + args);
    }
    EXPECT_TRUE(process->waitForStarted(10000));
    started_.push_back(std::move(process));
    return *started_.back();
  }

  // The titles of the visible top-level windows, sorted and joined by " | "
  // (the root has none).
  std::string Titles() {
    QStringList titles;
    for (const QString& window : x_.Xdotool({"search", "--onlyvisible", "--maxdepth", "1", "--name", ""})) {
      const QString title = x_.Xdotool({"getwindowname", window}).value(0);
      if (!title.isEmpty()) titles.append(title);
    }
    titles.sort();
    return titles.join(QStringLiteral(" | ")).toStdString();
  }

  // The one visible window titled `title`, once it shows; empty when it did not.
  QString WaitForWindow(const QString& title) {
    QString found;
    XSession::Poll([&] {
      found = x_.Visible(title).value(0);
      return !found.isEmpty();
    });
    return found;
  }

  // Presses Return in `box` until it is gone, at most three times: another
  // window may take the focus in between.
  bool PressReturnIn(const QString& box, const QString& title) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      x_.Xdotool({"windowfocus", "--sync", box});
      x_.Xdotool({"key", "Return"});
      if (XSession::Poll([&] { return x_.Visible(title).isEmpty(); }, XSession::kBoundMs / 3)) return true;
    }
    return false;
  }

  // Left, top, width and height of `window` as xwininfo gives them.
  QList<int> Geometry(const QString& window) {
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x_.Display());
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    info.waitForFinished(10000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QList<int> geometry;
    for (const char* field : {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"}) {
      const QRegularExpressionMatch match =
          QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(field))).match(text);
      geometry.append(match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return geometry;
  }

  QString Lock() const { return InstancePaths::In(user_.ZefoRuntime()).lock; }

  XSession x_;
  UserFolders user_;
  std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(StartupOnX, SecondStartWithoutFilesShowsTheWarningBoxAndEndsWith0OnceItIsClosed) {
  QProcess& first = Start(Env());
  ASSERT_TRUE(WaitForFirstInstance(first, Lock()));
  // Once its deferred start has shown its window, nothing of the first
  // instance takes the keyboard's focus from the box any more.
  ASSERT_FALSE(WaitForWindow(kPlayerTitle).isEmpty()) << Titles();

  QProcess& second = Start(Env());
  const QString box = WaitForWindow(QStringLiteral("Ошибка запуска проигрывателя:"));
  ASSERT_FALSE(box.isEmpty()) << "no box; the second start said: " << second.readAllStandardError().constData();
  EXPECT_TRUE(x_.Property(box, "_NET_WM_PID").contains(QString::number(second.processId())))
      << "the box is the second start's";
  EXPECT_TRUE(x_.Property(box, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_EQ(second.state(), QProcess::Running) << "the second start waits for its box";

  ASSERT_TRUE(PressReturnIn(box, QStringLiteral("Ошибка запуска проигрывателя:")));
  ASSERT_TRUE(WaitForEnd(second));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(second.readAllStandardError().contains("уже запущен")) << "the box was a window, not a line";
  EXPECT_EQ(FlockHolder(Lock()), first.processId());
  EXPECT_EQ(Titles(), kPlayerTitle.toStdString()) << "the running player is left as it was";
  EXPECT_FALSE(QFile::exists(InstancePaths::In(user_.ZefoRuntime()).handoff));
  EXPECT_EQ(Terminate(first), 0);
}

// A box of the start-up held open past the splash's wait.
struct HeldBox {
  const char* what;
  QString caption;
  // Makes the box come: the user's settings or the process's environment.
  void (*cause)(const UserFolders& user, QProcessEnvironment& env);
  bool playerRunsOn;  // else the program ends with 1 once the box is closed
};

void PrintTo(const HeldBox& c, std::ostream* os) {
  std::string name = c.what;
  std::replace(name.begin(), name.end(), ' ', '_');
  *os << name;
}

// The documents folder lies in a folder that does not exist: the personal
// folder can be neither entered nor made.
void PersonalFolderThatCannotBeMade(const UserFolders& user, QProcessEnvironment&) {
  WriteFile(user.config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/missing/Documents\"\n");
}

void NoSoundDevice(const UserFolders&, QProcessEnvironment& env) {
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("zefo-no-such-driver"));
}

class HeldBoxTest : public StartupOnX, public ::testing::WithParamInterface<HeldBox> {};

// The deferred start waits for the start-up's end: while the box is open
// nothing but the splash and the box shows, and no playlist is read, least
// of all one from an empty personal folder ("/default.plf").
TEST_P(HeldBoxTest, TheDeferredStartWaitsForTheStartUpToEnd) {
  const HeldBox& c = GetParam();
  QProcessEnvironment env = Env();
  c.cause(user_, env);
  const QString trace = NewTempDir(QStringLiteral("trace")) + "/files.strace";
  QProcess& zefo = Start(env, {}, trace);

  ASSERT_FALSE(WaitForWindow(kSplashTitle).isEmpty());
  QElapsedTimer sinceSplash;
  sinceSplash.start();
  const QString box = WaitForWindow(c.caption);
  ASSERT_FALSE(box.isEmpty()) << Titles();
  QStringList shown{c.caption, kSplashTitle};
  shown.sort();
  const std::string whileOpen = shown.join(QStringLiteral(" | ")).toStdString();
  auto nothingElse = [&] {
    EXPECT_EQ(Titles(), whileOpen);
    EXPECT_FALSE(ReadFile(trace).contains("\"/default.plf\""));
    return testing::Test::HasFailure() || sinceSplash.elapsed() > kSplashWaitMs + 1500;
  };
  XSession::Poll(nothingElse, kSplashWaitMs + 10000);
  ASSERT_FALSE(testing::Test::HasFailure()) << "after " << sinceSplash.elapsed() << " ms with the box open";

  ASSERT_TRUE(PressReturnIn(box, c.caption));
  if (!c.playerRunsOn) {
    ASSERT_TRUE(WaitForEnd(zefo));
    EXPECT_EQ(zefo.exitCode(), 1);
    EXPECT_EQ(Titles(), "");
  } else {
    // Now the deferred start, which shows the player window as the first
    // run's settings place it once it has looked for the first playlist:
    // not in a personal folder that is not there.
    const QString player = WaitForWindow(kPlayerTitle);
    ASSERT_FALSE(player.isEmpty()) << Titles();
    EXPECT_EQ(Geometry(player), (QList<int>{100, 100, 320, 238}));
    EXPECT_FALSE(ReadFile(trace).contains("/Zefo/default.plf")) << "the saved playlist of no personal folder";
    const qint64 pid = FlockHolder(Lock());
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(WaitForEnd(zefo));
    EXPECT_EQ(zefo.exitCode(), 0);
  }
  EXPECT_FALSE(ReadFile(trace).contains("\"/default.plf\"")) << "read or written at the root";
}

INSTANTIATE_TEST_SUITE_P(
    Startup, HeldBoxTest,
    ::testing::Values(HeldBox{"personal folder", QStringLiteral("Фатальная ошибка:"), PersonalFolderThatCannotBeMade, true},
                      HeldBox{"sound device", QStringLiteral("Сбой инициализации:"), NoSoundDevice, false}));

// A SIGTERM while a box of the start-up is open ends that box, and the
// program after it, instead of being forgotten once the event loop begins.
TEST_F(StartupOnX, SigtermDuringAStartUpBoxEndsTheProgram) {
  QProcessEnvironment env = Env();
  PersonalFolderThatCannotBeMade(user_, env);
  QProcess& zefo = Start(env);
  ASSERT_FALSE(WaitForWindow(QStringLiteral("Фатальная ошибка:")).isEmpty());
  ::kill(static_cast<pid_t>(zefo.processId()), SIGTERM);
  ASSERT_TRUE(WaitForEnd(zefo, XSession::kBoundMs));
  EXPECT_EQ(zefo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zefo.exitCode(), 0);
  EXPECT_EQ(FlockHolder(Lock()), 0);
}

// The media controls' Quit while a box of the start-up is open ends that box,
// and the program after it, as the Exit command does, instead of being
// forgotten once the event loop begins.
TEST_F(StartupOnX, MediaControlsQuitDuringAStartUpBoxEndsTheProgram) {
  if (!test::HaveExecutables({"dbus-daemon", "dbus-send"})) GTEST_SKIP() << "no dbus-daemon or dbus-send";
  PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  QProcessEnvironment env = bus.With(Env());
  PersonalFolderThatCannotBeMade(user_, env);
  QProcess& zefo = Start(env);
  ASSERT_FALSE(WaitForWindow(QStringLiteral("Фатальная ошибка:")).isEmpty()) << Titles();
  // No reply is awaited: the program may be gone before it sends one.
  bus.Run(QStringLiteral("dbus-send"), {"--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.zefo",
                                        "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"});
  ASSERT_TRUE(WaitForEnd(zefo, XSession::kBoundMs)) << Titles();
  EXPECT_EQ(zefo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zefo.exitCode(), 0);
  EXPECT_EQ(FlockHolder(Lock()), 0);
  EXPECT_TRUE(ReadFile(user_.StoreFile()).contains("\"SW\"=\"0\"")) << "as the Exit command: the window was hidden";
}

// The documents folder is shared with others, and another user ("nobody")
// made "Zefo" in it first, with the saved playlist a link to the user's
// ~/.bashrc. The player says it has no personal folder, reads nothing from
// that one, and writes nothing into it at the exit, through the link least
// of all.
TEST_F(StartupOnX, APersonalFolderOfAnotherUserIsNeitherReadNorWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
  const QString shared = user_.home + "/Shared";
  const QString theirs = shared + "/Zefo";
  ASSERT_TRUE(QDir().mkpath(theirs));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
  WriteFile(user_.config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Shared\"\n");
  WriteFile(user_.home + "/.bashrc", "alias ls='ls -F'\n");
  ASSERT_TRUE(QFile::link(user_.home + "/.bashrc", theirs + "/default.plf"));
  for (const QString& path : {theirs, theirs + "/default.plf"})
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
  const QString song = NewTempDir(QStringLiteral("music")) + "/song.mp3";
  WriteFile(song, QByteArray(4096, '\0'));

  const QString trace = NewTempDir(QStringLiteral("trace")) + "/files.strace";
  QProcess& zefo = Start(Env(), {song}, trace);
  const QString box = WaitForWindow(QStringLiteral("Фатальная ошибка:"));
  ASSERT_FALSE(box.isEmpty()) << Titles();
  ASSERT_TRUE(PressReturnIn(box, QStringLiteral("Фатальная ошибка:")));
  ASSERT_FALSE(WaitForWindow(kPlayerTitle).isEmpty()) << Titles();
  const qint64 pid = FlockHolder(Lock());
  ASSERT_GT(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(WaitForEnd(zefo));
  EXPECT_EQ(zefo.exitCode(), 0);

  EXPECT_EQ(ReadFile(user_.home + "/.bashrc"), "alias ls='ls -F'\n");
  EXPECT_TRUE(QFileInfo(theirs + "/default.plf").isSymLink());
  EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"default.plf"});
  EXPECT_FALSE(ReadFile(trace).contains(QFile::encodeName(theirs + "/default.plf"))) << "looked into their folder";
  const QString err = QString::fromUtf8(zefo.readAllStandardError());
  EXPECT_TRUE(err.contains("zefo.settings: the personal folder " + theirs + " is not used: a folder of another user"))
      << err.toStdString();
}

// A damaged settings file kept the settings key and only some of its
// values: the rest come back at their first-run values, so the player
// window shows where and as the first run put it, and the volume that
// survived stays.
TEST_F(StartupOnX, ADamagedStoreThatKeptTheKeyStartsWithTheFirstRunValuesItLost) {
  QDir().mkpath(user_.config + "/zefo");
  WriteFile(user_.StoreFile(), "[SOFTWARE\\Quarvel\\Zefo\\" + QStringLiteral("Лёгкий").toUtf8() +
                                   "]\n\"V\"=\"55\"\n\"PL\"=1\nnot a line of the store\n");
  QProcess& zefo = Start(Env());
  ASSERT_TRUE(WaitForFirstInstance(zefo, Lock()));

  const QString player = WaitForWindow(kPlayerTitle);
  ASSERT_FALSE(player.isEmpty()) << Titles();
  EXPECT_EQ(Geometry(player), (QList<int>{100, 100, 320, 238}));
  EXPECT_EQ(Terminate(zefo), 0);

  const QByteArray store = ReadFile(user_.StoreFile());
  for (const char* line : {"\"V\"=\"55\"", "\"SW\"=\"1\"", "\"PL\"=\"1\"", "\"IV\"=\"1\"", "\"F6\"=\"15\"",
                           "\"RT\"=\"20\""})
    EXPECT_TRUE(store.contains(line)) << line << " missing in\n" << store.constData();
  const QStringList mended = QString::fromUtf8(zefo.readAllStandardError())
                                 .split(u'\n')
                                 .filter(QStringLiteral("written again with their first-run values"));
  EXPECT_EQ(mended, QStringList{QStringLiteral("zefo.settings: the damaged settings file lost L, T, H, W, SW, IV, "
                                               "PL, AIPV, AEQV, F1, F2, F3, F4, F5, F6, RT; written again with "
                                               "their first-run values")});
}

}  // namespace
}  // namespace zefo::test
