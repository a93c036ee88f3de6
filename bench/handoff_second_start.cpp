// SPDX-License-Identifier: GPL-3.0-or-later
// How long a second start takes to hand its file over. Each iteration starts
// `zefo <file>` and waits for it to end, which it does once the running
// instance has replied, that is after its receiver has run.
//
//   SecondStart/handoff      this process plays the running instance: it holds
//                            the instance lock and listens with HandoffServer,
//                            whose handler reads the hand-off file
//   SecondStart/no_receiver  the same start with no socket: the process start
//                            and the file write alone
//   SecondStart/real_player  a real zefo-player (offscreen, SDL's dummy audio)
//                            is the running instance: the time until it has
//                            loaded the hand-off and started playing the file
//   ProcessStart             /bin/true, the floor of any process start
//   SecondStart/tagged_mp3_50000/cores:N
//                            a real zefo-player held to N cores (the first N
//                            this process may use) is handed a playlist of
//                            50,000 ID3v2-tagged MP3 entries (hard links to
//                            four files, page cache warm) by a second start:
//                            the time until it has labelled them all and
//                            started the first, in entries per second. Beside
//                            it, bench_playlist's BM_LoadPlaylist/id3v2 is
//                            the labelling of the same kind of files alone.

#include "app/handoff_server.h"
#include "app/single_instance.h"
#include "bench_files.h"
#include "handoff/instance_paths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <sched.h>

namespace {

// ZEFO_BENCH_ZEFO names another build's zefo, to compare two builds.
const QString kZefo = qEnvironmentVariable("ZEFO_BENCH_ZEFO", QStringLiteral(ZEFO_EXECUTABLE));

// Starts `program` and runs the event loop until it has ended: its exit
// code, or -1 when it did not end normally or its hand-off went unanswered.
int RunToEnd(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess process;
  process.setProcessEnvironment(env);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  process.start(program, args);
  if (process.state() != QProcess::NotRunning) loop.exec();
  // A second start that gave up waiting for the reply still ends with 0; its
  // time would be the reply timeout, not the hand-off's.
  if (process.readAllStandardError().contains("did not answer the hand-off")) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void SecondStart(benchmark::State& state, bool withReceiver) {
  const zefo::InstancePaths paths = zefo::InstancePaths::ForUser();
  std::unique_ptr<zefo::HandoffServer> server;
  qint64 handled = 0;
  if (withReceiver) {
    server = std::make_unique<zefo::HandoffServer>(paths.socket);
    QObject::connect(server.get(), &zefo::HandoffServer::handoffRequested, [&] {
      QFile file(paths.handoff);
      if (file.open(QIODevice::ReadOnly) && file.readAll() == "/music/song.mp3\r\n") ++handled;
    });
  }
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (auto _ : state) {
    if (RunToEnd(kZefo, {QStringLiteral("/music/song.mp3")}, env) != 0) {
      state.SkipWithError("the second start failed");
      break;
    }
  }
  if (withReceiver && handled != state.iterations()) state.SkipWithError("a hand-off was not handled");
}

// One second of 44.1 kHz 16-bit stereo silence.
bool WriteWav(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  const quint32 rate = 44100, bytes = rate * 4;
  out.writeRawData("RIFF", 4);
  out << quint32(36 + bytes);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(2) << rate << quint32(rate * 4) << quint16(4) << quint16(16);
  out.writeRawData("data", 4);
  out << bytes;
  file.write(QByteArray(static_cast<int>(bytes), '\0'));
  return out.status() == QDataStream::Ok;
}

// The first `cores` cores this process may run on.
cpu_set_t FirstCores(int cores) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ::sched_getaffinity(0, sizeof allowed, &allowed);
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &chosen);
    ++taken;
  }
  return chosen;
}

// A user of the benchmark's own for a real zefo-player: offscreen, its own
// runtime folder, and SDL's dummy audio unless PULSE_SERVER names a sound
// server to play on, as an installed player does.
struct PlayerUser {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  PlayerUser() {
    for (const char* sub : {"home", "config", "run"}) QDir(dir.path()).mkdir(sub);
    QFile::setPermissions(dir.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("HOME", dir.path() + "/home");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!env.contains("PULSE_SERVER")) env.insert("SDL_AUDIODRIVER", "dummy");
  }
  // Starts the player, held to `cores` cores when given, and waits until it listens.
  bool StartPlayer(QProcess& player, int cores = 0) {
    player.setProcessEnvironment(env);
    if (cores > 0) {
      const cpu_set_t chosen = FirstCores(cores);
      player.setChildProcessModifier([chosen] { ::sched_setaffinity(0, sizeof chosen, &chosen); });
    }
    player.start(kZefo);
    player.waitForStarted(30000);
    const QString socket = zefo::InstancePaths::In(dir.path() + "/run/zefo").socket;
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 30000 && player.state() == QProcess::Running)
      QThread::msleep(20);
    return QFileInfo::exists(socket);
  }
};

void StopPlayer(QProcess& player) {
  player.terminate();
  player.waitForFinished(30000);
}

void SecondStartToRealPlayer(benchmark::State& state) {
  PlayerUser user;
  const QString song = user.dir.path() + "/song.wav";
  if (!WriteWav(song)) {
    state.SkipWithError("cannot write the audio file");
    return;
  }
  QProcess player;
  if (!user.StartPlayer(player)) {
    state.SkipWithError("the player did not start listening");
    return;
  }
  for (auto _ : state) {
    if (RunToEnd(kZefo, {song}, user.env) != 0) {
      state.SkipWithError("the second start failed");
      break;
    }
  }
  StopPlayer(player);
}

void TaggedMp3HandOff(benchmark::State& state) {
  constexpr int kEntries = 50'000;
  const auto cores = static_cast<int>(state.range(0));
  const cpu_set_t chosen = FirstCores(cores);
  if (CPU_COUNT(&chosen) < cores) {
    state.SkipWithError("fewer cores than that");
    return;
  }
  QDir().mkpath(QStringLiteral(ZEFO_BENCH_WORK_DIR));
  const QString plf = zefo::bench::LinkedPlaylist("id3v2", kEntries, QStringLiteral(ZEFO_BENCH_WORK_DIR));
  PlayerUser user;
  QProcess player;
  if (!user.StartPlayer(player, cores)) {
    state.SkipWithError("the player did not start listening");
    return;
  }
  // The first hand-off warms the page cache and the player.
  if (RunToEnd(kZefo, {plf}, user.env) != 0) state.SkipWithError("the second start failed");
  for (auto _ : state) {
    if (RunToEnd(kZefo, {plf}, user.env) != 0) {
      state.SkipWithError("the second start failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  StopPlayer(player);
}

void ProcessStart(benchmark::State& state) {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (auto _ : state) RunToEnd(QStringLiteral("/bin/true"), {}, env);
}

}  // namespace

BENCHMARK_CAPTURE(SecondStart, handoff, true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SecondStart, no_receiver, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SecondStartToRealPlayer)->Name("SecondStart/real_player")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ProcessStart)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TaggedMp3HandOff)
    ->Name("SecondStart/tagged_mp3_50000")
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(13)
    ->UseRealTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // A runtime folder of our own, so that a player the user runs is not disturbed.
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  QCoreApplication app(argc, argv);
  if (zefo::CheckSingleInstance(zefo::InstancePaths::ForUser(), {})) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
