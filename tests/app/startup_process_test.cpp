// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up as the user meets it: real zefo processes, each test with its
// own user folders.

#include "app/handoff_server.h"
#include "handoff/instance_lock.h"
#include "handoff/instance_paths.h"
#include "small_disk.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zefo::test {
namespace {

// The fields are icon, caption and text, parted by tabs. The tests compare the whole message list
// with this one line, so a second box fails them as well as a missing one.
const QString kWarningLine =
    QStringLiteral("Warning\tОшибка запуска проигрывателя:\t\"Zefo\" уже запущен. Смотрите на трей!");

// A plain listening socket that never accepts or answers.
int Listen(const QString& path) {
  // The zeroed structure supplies the NUL that ends the path, as the memcpy below copies the name
  // without one.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  // Non-blocking, so that accept() on an empty queue returns at once with EAGAIN instead of
  // hanging the test. Close-on-exec keeps the descriptor out of the zefo processes started later.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // bind() creates the socket file. The backlog lets the kernel complete a client's connect
  // although nobody calls accept(), so a notification would wait in the queue and could be found
  // there later.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  // The caller closes the descriptor. Closing does not remove the socket file, which the
  // killed-instance test uses to leave a stale one behind.
  return fd;
}

TEST(Startup, FirstStartHoldsTheLockAndWritesTheDefaultsInOrder) {
  const UserFolders user = UserFolders::Make("first");
  auto first = StartFirstInstance(user);
  // Comparing process ids shows that the player itself holds the lock, not merely that somebody
  // does; with no holder the answer is 0.
  ASSERT_EQ(FlockHolder(InstancePaths::In(user.ZefoRuntime()).lock), first->processId());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(user.ZefoRuntime()).constData(), &st), 0);
  // The mask drops the file type bits, and the comparison is exact: 0750 would fail just as 0777
  // would.
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the runtime folder is the user's alone";

  // The store as the first run left it; the exit writes more.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(user.StoreFile()).contains("\"RT\""); }));
  // One snapshot serves all the checks below. It is taken once "RT", the last of the expected
  // values, is there, so the earlier ones are not missed merely because they were still being
  // written.
  const QByteArray store = ReadFile(user.StoreFile());
  const char* expected[] = {"\"L\"=\"100\"",    "\"T\"=\"100\"",   "\"H\"=\"238\"",  "\"W\"=\"320\"",
                            "\"SW\"=\"1\"",     "\"IV\"=\"1\"",    "\"PL\"=\"1\"",   "\"AIPV\"=\"222\"",
                            "\"AEQV\"=\"222\"", "\"V\"=\"20\"",    "\"F1\"=\"15\"",  "\"F2\"=\"15\"",
                            "\"F3\"=\"15\"",    "\"F4\"=\"15\"",   "\"F5\"=\"15\"",  "\"F6\"=\"15\"",
                            "\"RT\"=\"20\""};
  // The key's name holds Cyrillic letters, so it is searched as UTF-8 bytes. Starting at the
  // section's header keeps lines of an earlier section from counting.
  qsizetype at = store.indexOf("[SOFTWARE\\Quarvel\\Zefo\\" + QString("Лёгкий").toUtf8() + "]");
  ASSERT_GE(at, 0) << store.constData();
  for (const char* line : expected) {
    // Each search starts at the previous match. If "T" stood before "L", the search from "L" would
    // find nothing and give -1, which is not above `at`, so a wrong order fails like a missing
    // line. The opening quote keeps "V" from matching inside "AIPV".
    const qsizetype next = store.indexOf(line, at);
    ASSERT_GT(next, at) << line << " missing or out of order in\n" << store.constData();
    at = next;
  }
  // These have no value after the first start. The quotes matter here too: without them R would be
  // found in "RT". The check uses the snapshot, because an exit does write "R".
  for (const char* unwritten : {"\"BUF\"", "\"R\"", "\"M\"", "\"AIP\"", "\"FNTN\""})
    EXPECT_FALSE(store.contains(unwritten)) << unwritten;
  ASSERT_EQ(Terminate(*first), 0);
  EXPECT_TRUE(QFileInfo(user.home + "/Zefo").isDir()) << "PersonalDir is created at the first start";
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join('\n').toStdString();
}

class SignalEndsTheLoop : public ::testing::TestWithParam<int> {};

TEST_P(SignalEndsTheLoop, WithExitCode0AndTheLockFreed) {
  const UserFolders user = UserFolders::Make("signal");
  auto first = StartFirstInstance(user);
  // Had the player already ended by itself, the signal would prove nothing about how it handles
  // one.
  ASSERT_EQ(first->state(), QProcess::Running);
  ::kill(static_cast<pid_t>(first->processId()), GetParam());
  ASSERT_TRUE(WaitForEnd(*first));
  // QProcess reports CrashExit for a process that died of a signal, so NormalExit shows that the
  // player caught it and left through its own exit path.
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  EXPECT_EQ(FlockHolder(InstancePaths::In(user.ZefoRuntime()).lock), 0);
}

// Both signals must give the same orderly end, so each is run as a test of its own.
INSTANTIATE_TEST_SUITE_P(Startup, SignalEndsTheLoop, ::testing::Values(SIGTERM, SIGINT));

TEST(Startup, SecondStartWithoutParametersWarnsAndLeavesTheFirstAlone) {
  const UserFolders user = UserFolders::Make("second");
  auto first = StartFirstInstance(user);
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(user.StoreFile()).contains("\"RT\""); }));
  // The wait for the last default comes first, otherwise the first instance's own writing could
  // change the file between the two readings and look like the second start's doing.
  const QByteArray storeBefore = ReadFile(user.StoreFile());

  EXPECT_EQ(RunToEnd(user.Environment(), {}).exitCode, 0);
  EXPECT_EQ(user.Messages(), QStringList{kWarningLine});
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(FlockHolder(InstancePaths::In(user.ZefoRuntime()).lock), first->processId());
  EXPECT_EQ(ReadFile(user.StoreFile()), storeBefore);
  // Without parameters there is nothing to hand over, so the second start must not even create the
  // file.
  EXPECT_FALSE(QFile::exists(InstancePaths::In(user.ZefoRuntime()).handoff));
  EXPECT_EQ(Terminate(*first), 0);
}

TEST(Startup, WithoutADisplayTheFirstStartSaysSoAndEnds) {
  const UserFolders user = UserFolders::Make("nodisplay");
  const Ended run = RunToEnd(WithoutDisplay(user));
  EXPECT_EQ(run.exitCode, 1);
  // The whole of standard error is compared, so any further line, such as one from the toolkit
  // failing to find a display, breaks the test.
  EXPECT_EQ(run.err, "zefo: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
  EXPECT_FALSE(QFile::exists(user.StoreFile())) << "nothing is written when the player cannot run";
}

TEST(Startup, SeveralFilesAreHandedOffAsOnePlaylistBeforeTheNotification) {
  const UserFolders user = UserFolders::Make("audio");
  FakeFirstInstance running(user);
  ASSERT_TRUE(running.server.isListening());
  // Old content makes the order visible: a notification sent before the new list is in place would
  // let the receiver see OLD.
  WriteFile(running.paths.handoff, "OLD\r\n");
  const QString list = user.home + "/mix.plf";
  // The last entry has no line break of its own. The hand-off must add one, or the argument after
  // the list would run on in the same line as b.wav.
  WriteFile(list, "/mix/a.ogg\r\n/mix/b.wav");
  // The hand-off needs no display at all.
  const QProcessEnvironment env = WithoutDisplay(user);

  // Each argument is one whole path, blanks and quotes included; a playlist
  // among them gives its entries in its place.
  const Ended second = RunToEnd(env, {"/music/my song.mp3", list, "/music/\"two\".ogg"});
  EXPECT_EQ(second.exitCode, 0);
  // Three arguments give four lines: the first path, the two entries of mix.plf in the list's
  // place, then the quoted path, each ended by CR LF.
  const QByteArray expected = "/music/my song.mp3\r\n/mix/a.ogg\r\n/mix/b.wav\r\n/music/\"two\".ogg\r\n";
  // A list with exactly one element also rules out one notification per file.
  EXPECT_EQ(running.seen, QList<QByteArray>{expected});
  EXPECT_EQ(ReadFile(running.paths.handoff), expected);
  EXPECT_EQ(second.err, "") << "the reply came in time";
  EXPECT_TRUE(user.Messages().isEmpty());
  EXPECT_FALSE(QDir(user.config + "/zefo").exists()) << "a second start touches no setting";
}

TEST(Startup, RunningPlayerAnswersTheHandoffOfASecondStart) {
  const UserFolders user = UserFolders::Make("twoplayers");
  const InstancePaths paths = InstancePaths::In(user.ZefoRuntime());
  auto first = StartFirstInstance(user);
  // The player listens once its windows exist.
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(paths.socket); }));

  const Ended second = RunToEnd(user.Environment(), {"/music/none.mp3"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.err, "") << "the running player replied";
  // The path is handed over as written, and the file keeps its content after the reply; the
  // receiver does not delete it.
  EXPECT_EQ(ReadFile(paths.handoff), "/music/none.mp3\r\n");
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(Terminate(*first), 0);
}

TEST(Startup, PlaylistPathsAreCopiedWhateverTheirCase) {
  // The bytes C3 A9 are one letter in UTF-8. The comparison is by bytes, so a conversion on the
  // way or a changed line ending would show.
  const QByteArray playlist = "/music/a.mp3\r\n/music/b \xC3\xA9.ogg\r\n";
  for (const QString relative : {"Mix.Plf", "list.PLF"}) {
    SCOPED_TRACE(relative.toStdString());
    // Fresh folders for each spelling, so that the hand-off file of the first round cannot satisfy
    // the second.
    const UserFolders user = UserFolders::Make("plf");
    FakeFirstInstance running(user);
    WriteFile(running.paths.handoff, "OLD\r\n");
    const QString source = NewTempDir("source") + "/" + relative;
    QDir().mkpath(QFileInfo(source).path());
    WriteFile(source, playlist);

    EXPECT_EQ(RunToEnd(user.Environment(), {source}).exitCode, 0);
    EXPECT_EQ(running.seen, QList<QByteArray>{playlist});
  }
}

// Only the name's end makes a playlist: a file in a folder named like one is
// handed over as the file it is, not copied as a list.
TEST(Startup, AFileInAFolderNamedLikeAPlaylistIsHandedOverAsItself) {
  const UserFolders user = UserFolders::Make("plfdir");
  FakeFirstInstance running(user);
  const QString song = NewTempDir("source") + "/old.plf/song.wav";
  QDir().mkpath(QFileInfo(song).path());
  WriteFile(song, MonoWav(8000, 80));

  EXPECT_EQ(RunToEnd(user.Environment(), {song}).exitCode, 0);
  // The expected line is the path itself. Had the ".plf" in the middle decided, the receiver would
  // not have found this one line in the file.
  EXPECT_EQ(running.seen, QList<QByteArray>{QFile::encodeName(song) + "\r\n"});
}

TEST(Startup, MissingPlaylistLeavesTheHandoffFileAndStillNotifies) {
  const UserFolders user = UserFolders::Make("noplf");
  FakeFirstInstance running(user);
  WriteFile(running.paths.handoff, "OLD\r\n");
  EXPECT_EQ(RunToEnd(user.Environment(), {user.home + "/missing.plf"}).exitCode, 0);
  // The receiver is still told, and finds the previous list, because the failed copy did not touch
  // the file. The exit code stays 0 and no box comes.
  EXPECT_EQ(running.seen, QList<QByteArray>{"OLD\r\n"});
  EXPECT_TRUE(user.Messages().isEmpty());
}

TEST(Startup, UnwritableHandoffFileEndsWith1AndSendsNothing) {
  const UserFolders user = UserFolders::Make("unwritable");
  user.MakeZefoRuntime();
  const InstancePaths paths = InstancePaths::In(user.ZefoRuntime());
  // The test holds the lock itself, which turns the zefo started below into a second start. The
  // object lives to the end of the test, so the lock does too.
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(paths.lock), InstanceLock::State::Taken);
  // A folder in the way: the rename fails even for root.
  QDir().mkpath(paths.handoff);
  WriteFile(paths.handoff + "/keep", "x");
  const int listener = Listen(paths.socket);
  ASSERT_GE(listener, 0);

  EXPECT_EQ(RunToEnd(user.Environment(), {"/music/song.mp3"}).exitCode, 1);
  // The number is the errno of the failed replacement: renaming a file onto a folder gives EISDIR,
  // which is 21 on Linux, so the text there is "I/O error 21".
  EXPECT_EQ(user.Messages(), QStringList{"Critical\tZefo\tI/O error " + QString::number(EISDIR)});
  // A connection made and dropped by the ended process would still be in the queue, so looking
  // only now misses nothing.
  EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "nobody connected";
  // EAGAIN means an empty queue; another errno would mean that accept() failed for a reason that
  // says nothing about connections. It is read right after the call, before anything can overwrite
  // it.
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(QDir(user.ZefoRuntime()).entryList(QDir::Files).filter("default.plf."), QStringList{})
      << "no temporary file is left behind";
  ::close(listener);
}

TEST(Startup, PathWithALineBreakIsRefusedInsteadOfBecomingTwoEntries) {
  const UserFolders user = UserFolders::Make("linebreak");
  FakeFirstInstance running(user);
  WriteFile(running.paths.handoff, "OLD\r\n");

  // The hand-off file has one path to a line, so this name would be read back as "/music/a" and
  // "b.mp3".
  const Ended second = RunToEnd(user.Environment(), {"/music/a\nb.mp3"});
  EXPECT_EQ(second.exitCode, 1);
  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(user.Messages().size(), 1);
  EXPECT_TRUE(user.Messages()[0].startsWith("Warning\tZefo\tНе могу передать")) << user.Messages()[0].toStdString();
  EXPECT_TRUE(running.seen.isEmpty()) << "nothing was sent";
  EXPECT_EQ(ReadFile(running.paths.handoff), "OLD\r\n");
}

TEST(Startup, KilledFirstInstanceLeavesALockTheNextStartTakesOver) {
  const UserFolders user = UserFolders::Make("killed");
  const InstancePaths paths = InstancePaths::In(user.ZefoRuntime());
  auto killed = StartFirstInstance(user);
  ASSERT_EQ(FlockHolder(paths.lock), killed->processId());
  ::kill(static_cast<pid_t>(killed->processId()), SIGKILL);
  // The kernel drops a flock when the last descriptor of its holder is closed, which a SIGKILL
  // brings about too. The next start must come after that, or it would be a second start.
  ASSERT_TRUE(WaitForEnd(*killed));
  // What a killed player with its windows leaves: a socket nobody listens on.
  ::close(Listen(paths.socket));
  // Confirms that the close left the socket file in place; without it the check for its removal
  // would pass with nothing to remove.
  ASSERT_TRUE(QFileInfo::exists(paths.socket));

  auto next = StartFirstInstance(user);
  EXPECT_EQ(FlockHolder(paths.lock), next->processId());
  EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(paths.socket); })) << "the stale socket is removed";
  EXPECT_EQ(RunToEnd(user.Environment(), {}).exitCode, 0);
  EXPECT_EQ(user.Messages(), QStringList{kWarningLine}) << "the new start is the running instance";
  EXPECT_EQ(Terminate(*next), 0);
}

// Saves, store changes and hand-offs killed half-way left their temporary
// files in the personal, settings and runtime folders: the next start
// removes them, all but the one a hand-off (here the test) is writing.
TEST(Startup, TheNextStartRemovesTheTemporaryFilesOfKilledWritersButNotALiveOnes) {
  const UserFolders user = UserFolders::Make("leftovers");
  const QString personal = user.home + "/Zefo";
  const QString store = user.config + "/zefo";
  user.MakeZefoRuntime();
  for (const QString& dir : {personal, store}) ASSERT_TRUE(QDir().mkpath(dir));
  // The names follow one pattern: a dot, the name of the file to be replaced, a dot and six
  // characters.
  const QStringList stale{personal + "/.default.plf.k1LLed", store + "/.current_user.reg.k1LLed",
                          store + "/.classes_root.reg.k1LLed", user.ZefoRuntime() + "/.default.plf.k1LLed"};
  for (const QString& file : stale) WriteFile(file, QByteArray(64 * 1024, 'x'));
  const QString live = user.ZefoRuntime() + "/.default.plf.L1ve00";
  WriteFile(live, "/a.mp3\r\n");
  const int writer = ::open(QFile::encodeName(live).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // WriteFile has closed its own descriptor, so the lock needs this second one. It stays open
  // until the checks are done, since closing it would free the lock and make the file look
  // abandoned.
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  auto first = StartFirstInstance(user);
  // The result is not used: after a timeout the loop below names each file that is still there,
  // which tells more than a bare failure would.
  WaitUntil([&] {
    return std::none_of(stale.begin(), stale.end(), [](const QString& file) { return QFile::exists(file); });
  });
  for (const QString& file : stale) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
  // Checked after the stale files are gone, among them the one in this same folder; earlier, the
  // file might be there only because the cleaning had not begun.
  EXPECT_TRUE(QFile::exists(live));
  ::close(writer);
  EXPECT_EQ(Terminate(*first), 0);
}

// The disk that holds the settings is full by the exit: the exit's changes
// are not saved, the settings file stays as it was, and the player says so
// once, as it says that a playlist could not be written (after SIGTERM on
// standard error, nobody being there to close a box).
TEST(Startup, AFullDiskAtTheExitIsSaidOnceAndTheSettingsFileStaysWhole) {
  const UserFolders user = UserFolders::Make("full");
  // Mounted over the settings folder before the first start, so that the store is created on the
  // small disk.
  const SmallDisk disk(user.config, "256k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here";
  // A first run and its exit write everything; without "R" the next exit
  // has a change to save.
  auto firstRun = StartFirstInstance(user);
  ASSERT_EQ(Terminate(*firstRun), 0);
  QByteArray store = ReadFile(user.StoreFile());
  // replace() does nothing when the text is absent. The next exit would then have no change to
  // save, and the full disk would go unnoticed.
  ASSERT_TRUE(store.contains("\"R\"=\"0\"\n")) << store.constData();
  WriteFile(user.StoreFile(), store.replace("\"R\"=\"0\"\n", ""));
  auto first = StartFirstInstance(user);
  // A hand-off is answered from the event loop, once the start has made
  // what it writes in the settings folder.
  ASSERT_EQ(RunToEnd(user.Environment(), {user.home + "/song.mp3"}).exitCode, 0);
  const QByteArray before = ReadFile(user.StoreFile());
  disk.Fill();
  // The failed save does not change the exit code; it is reported in the output alone.
  EXPECT_EQ(Terminate(*first), 0);

  EXPECT_EQ(ReadFile(user.StoreFile()), before);
  const QStringList err = QString::fromUtf8(first->readAllStandardError()).split(u'\n');
  // The system's own text for the error is used, because it depends on the platform and the
  // language.
  const QString noRoom = QString::fromLocal8Bit(std::strerror(ENOSPC));
  // filter() picks lines that contain the text, and the whole list is compared, so this checks the
  // exact wording and that it is said once.
  EXPECT_EQ(err.filter(QStringLiteral("Не удалось записать файл настроек")),
            QStringList{"Zefo Не удалось записать файл настроек \"" + user.StoreFile() + "\": " + noRoom})
      << err.join(u'\n').toStdString();
  EXPECT_EQ(err.filter(QStringLiteral("zefo.settings: cannot write")).size(), 1) << err.join(u'\n').toStdString();
  EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join(u'\n').toStdString();
}

TEST(Startup, SecondStartGivesUpOnAReceiverThatNeverReplies) {
  const UserFolders user = UserFolders::Make("hung");
  user.MakeZefoRuntime();
  const InstancePaths paths = InstancePaths::In(user.ZefoRuntime());
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(paths.lock), InstanceLock::State::Taken);
  QLocalServer hung;
  ASSERT_TRUE(hung.listen(paths.socket));
  QList<QLocalSocket*> accepted;
  // The connection is taken and held but never written to. Dropping it would end the second
  // start's wait in another way than by its time limit.
  QObject::connect(&hung, &QLocalServer::newConnection, [&] { accepted.append(hung.nextPendingConnection()); });

  QElapsedTimer clock;
  clock.start();
  const Ended second = RunToEnd(user.Environment(), {"/music/song.mp3"});
  EXPECT_EQ(second.exitCode, 0);
  // The limit is in milliseconds and leaves room for a slow machine; the point is that the wait
  // ends at all.
  EXPECT_LT(clock.elapsed(), 20000);
  // The handler runs in this process's event loop, so the count relies on RunToEnd letting events
  // through while it waits.
  EXPECT_EQ(accepted.size(), 1);
  EXPECT_TRUE(second.err.contains("did not answer")) << second.err.constData();
  // The list is written before the notification, so it stays in place although nobody replied.
  EXPECT_EQ(ReadFile(paths.handoff), "/music/song.mp3\r\n");
}

// Without a runtime folder the instances meet in the user's own state
// folder. A folder another user made in the shared temporary folder, where
// the fallback used to be, no longer switches the single instance off.
TEST(Startup, WithoutAUsableRuntimeDirTheInstancesStillMeet) {
  for (const bool unset : {false, true}) {
    SCOPED_TRACE(unset ? "XDG_RUNTIME_DIR unset" : "XDG_RUNTIME_DIR empty");
    const UserFolders user = UserFolders::Make("noruntime");
    QProcessEnvironment env = user.Environment();
    const QString tmp = NewTempDir("tmp");
    env.insert("TMPDIR", tmp);
    // With this variable gone, the state folder is the default one below the home folder, which is
    // where the test looks.
    env.remove("XDG_STATE_HOME");
    if (unset) {
      env.remove("XDG_RUNTIME_DIR");
    } else {
      env.insert("XDG_RUNTIME_DIR", "");
    }
    // Giving a folder to another user needs root, so other users run the test without the squatted
    // folder.
    if (::geteuid() == 0) {
      const QByteArray squatted = QFile::encodeName(tmp + "/zefo-runtime-" + QString::number(::geteuid()));
      ASSERT_EQ(::mkdir(squatted.constData(), 0700), 0);
      ASSERT_EQ(::chown(squatted.constData(), 65534, 65534), 0);
    }
    // StartZefo takes the changed environment, and the lock is awaited by hand below, because it
    // does not lie in the usual runtime folder.
    auto first = StartZefo(env);
    // The host's name is part of the folder's name, so machines that share one home folder do not
    // take each other's lock.
    const QString fallback = user.home + "/.local/state/zefo/runtime-" + QSysInfo::machineHostName();
    const QString lock = InstancePaths::In(fallback).lock;
    ASSERT_TRUE(WaitForFirstInstance(*first, lock));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The second start needs the same changed environment; with the usual one it would look in
    // another folder and become a first instance.
    EXPECT_EQ(RunToEnd(env, {}).exitCode, 0);
    EXPECT_EQ(user.Messages(), QStringList{kWarningLine}) << "the second start found the first";
    EXPECT_EQ(Terminate(*first), 0);
  }
}

TEST(Startup, NonsenseStoreFileIsKeptAsideAndTheStartGoesOn) {
  const UserFolders user = UserFolders::Make("nonsense");
  QDir().mkpath(user.config + "/zefo");
  const QByteArray nonsense = "\x01\x02 this is [not a store\n\"=\"\"\n[[[\n";
  WriteFile(user.StoreFile(), nonsense);

  auto first = StartFirstInstance(user);
  ASSERT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(Terminate(*first), 0);
  EXPECT_TRUE(ReadFile(user.StoreFile()).contains("\"RT\"=\"20\"")) << "an unreadable store counts as a first run";
  bool keptAside = false;
  // The name given to the kept file is not fixed here, so any other file in the folder with the
  // same bytes counts.
  for (const QFileInfo& file : QDir(user.config + "/zefo").entryInfoList(QDir::Files))
    keptAside = keptAside || (file.filePath() != user.StoreFile() && ReadFile(file.filePath()) == nonsense);
  EXPECT_TRUE(keptAside);
}

}  // namespace
}  // namespace zefo::test
