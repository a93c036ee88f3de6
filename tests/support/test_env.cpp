// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace zefo::test {
namespace {

// Gives the process a throwaway folder tree, points its environment there, and offers the file,
// fixture and WAV helpers that tests share. IsolateEnvironment stores the root path in this
// static; TempRoot, NewTempDir and the exit handler read it back, so it has to run before them.
std::string& RootPath() {
  static std::string root;
  return root;
}

void RemoveRoot() {
  if (RootPath().empty() || std::getenv("ZEFO_KEEP_TEST_DIRS") != nullptr) return;
  // With an error code remove_all does not throw on a file system error, which would end the
  // process from an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(RootPath(), ignored);
}

// The umask can take bits away from mkdir's mode; the chmod then sets exactly `mode`.
void MakeDir(const std::string& path, mode_t mode) {
  ::mkdir(path.c_str(), mode);
  ::chmod(path.c_str(), mode);
}

}  // namespace

void IsolateEnvironment() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zefo-test-XXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` is the real path from here on.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  // This call constructs the static before the handler is registered, so at exit RemoveRoot runs
  // before the string is destroyed.
  RootPath() = pattern;
  std::atexit(RemoveRoot);

  const std::string home = pattern + "/home";
  const std::string config = pattern + "/config";
  const std::string runtime = pattern + "/run";
  const std::string data = pattern + "/data";
  MakeDir(home, 0700);
  MakeDir(config, 0700);
  MakeDir(runtime, 0700);
  MakeDir(data, 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("TMPDIR", pattern.c_str(), 1);
  // No test reaches the session bus of the user running the tests; those
  // that need one start their own (PrivateBus).
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const char* driver = std::getenv("ZEFO_TEST_AUDIODRIVER");
  ::setenv("SDL_AUDIODRIVER", driver && *driver ? driver : "dummy", 1);
}

QString TempRoot() { return QString::fromStdString(RootPath()); }

QString NewTempDir(const QString& hint) {
  static int counter = 0;
  // One counter serves all hints, so a repeated hint still gets a new name: "tags-1", then
  // "tags-2".
  const QString path = TempRoot() + "/" + hint + "-" + QString::number(++counter);
  QDir().mkpath(path);
  return path;
}

QString FixtureDir() { return QStringLiteral(ZEFO_FIXTURE_DIR); }

QString Fixture(const QString& name) {
  const QString path = FixtureDir() + "/" + name;
  // Not fatal: the test is marked failed but still gets the path.
  EXPECT_TRUE(QFile::exists(path)) << "missing fixture " << path.toStdString()
                                   << " (run the fixtures.generate test first)";
  return path;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives the same empty result as an empty one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool HaveExecutables(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
  return true;
}

QByteArray MonoWav(int rate, int samples) {
  const quint32 data = static_cast<quint32>(samples) * 2;
  QByteArray wav;
  auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); };
  auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); };
  wav.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes. 3 samples make 6 data bytes, a size of 42 and
  // a file of 50 bytes.
  u32(36 + data);
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<quint32>(rate));
  u32(static_cast<quint32>(rate) * 2);
  u16(2);
  u16(16);
  wav.append("data");
  u32(data);
  // Samples alternate between -16 and 16, low byte first. The explicit length keeps the zero byte.
  for (int i = 0; i < samples; ++i) wav.append(i % 2 ? "\x10\x00" : "\xf0\xff", 2);
  return wav;
}

}  // namespace zefo::test
