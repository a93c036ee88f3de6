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

#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "app/single_instance.h"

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

namespace {

const QString kZefo = QStringLiteral(ZEFO_EXECUTABLE);

// Starts `program` and runs the event loop until it has ended.
int RunToEnd(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess process;
  process.setProcessEnvironment(env);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  process.start(program, args);
  if (process.state() != QProcess::NotRunning) loop.exec();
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

void SecondStartToRealPlayer(benchmark::State& state) {
  QTemporaryDir user;
  for (const char* dir : {"home", "config", "run"}) QDir(user.path()).mkdir(dir);
  QFile::setPermissions(user.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", user.path() + "/home");
  env.insert("XDG_CONFIG_HOME", user.path() + "/config");
  env.insert("XDG_RUNTIME_DIR", user.path() + "/run");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("SDL_AUDIODRIVER", "dummy");
  const QString song = user.path() + "/song.wav";
  if (!WriteWav(song)) {
    state.SkipWithError("cannot write the audio file");
    return;
  }

  QProcess player;
  player.setProcessEnvironment(env);
  player.start(kZefo);
  player.waitForStarted(30000);
  const QString socket = zefo::InstancePaths::In(user.path() + "/run/zefo").socket;
  QElapsedTimer waited;
  waited.start();
  while (!QFileInfo::exists(socket) && waited.elapsed() < 30000 && player.state() == QProcess::Running)
    QThread::msleep(20);
  if (!QFileInfo::exists(socket)) {
    state.SkipWithError("the player did not start listening");
    return;
  }
  for (auto _ : state) {
    if (RunToEnd(kZefo, {song}, env) != 0) {
      state.SkipWithError("the second start failed");
      break;
    }
  }
  player.terminate();
  player.waitForFinished(30000);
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
