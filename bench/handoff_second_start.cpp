// How long a second start takes to hand its file over: this process plays the
// running instance (it holds the instance lock and listens with HandoffServer,
// whose handler reads the hand-off file as the playlist's receiver does), and
// each iteration starts `zefo /music/song.mp3` and waits for it to end, which
// it does once the reply has come.
//
//   BM_SecondStart/handoff      the whole hand-off
//   BM_SecondStart/no_receiver  the same start with no socket: the process
//                               start and the file write alone
//   BM_ProcessStart             /bin/true, the floor of any process start

#include "handoff_server.h"
#include "instance_paths.h"
#include "single_instance.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// Starts `program` and runs the event loop until it has ended.
int RunToEnd(const QString& program, const QStringList& args) {
  QProcess process;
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
  for (auto _ : state) {
    if (RunToEnd(QStringLiteral(ZEFO_EXECUTABLE), {QStringLiteral("/music/song.mp3")}) != 0) {
      state.SkipWithError("the second start failed");
      break;
    }
  }
  if (withReceiver && handled != state.iterations()) state.SkipWithError("a hand-off was not handled");
}

void BM_ProcessStart(benchmark::State& state) {
  for (auto _ : state) RunToEnd(QStringLiteral("/bin/true"), {});
}

}  // namespace

BENCHMARK_CAPTURE(SecondStart, handoff, true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SecondStart, no_receiver, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessStart)->UseRealTime()->Unit(benchmark::kMillisecond);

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
