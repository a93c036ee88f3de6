// The real program under the X display of the test run (scripts/test.sh
// starts an Xvfb): the first start writes the defaults, the player window
// appears once the splash has waited, F12 ends the program, and its settings
// and the saved playlist are on disk afterwards.

#include "keys.h"
#include "registry.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <optional>

namespace zefo {
namespace {

constexpr int kBoundMs = 30000;

// The first window that xdotool finds, visible, with exactly this title.
std::optional<QString> FindWindow(const QString& title) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 "^" + QRegularExpression::escape(title) + "$"});
  if (!xdotool.waitForFinished(10000)) return std::nullopt;
  const QString out = QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
  if (out.isEmpty()) return std::nullopt;
  return out.split('\n').front();
}

std::optional<QString> WaitForWindow(const QString& title, int boundMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < boundMs) {
    if (auto id = FindWindow(title)) return id;
    QThread::msleep(200);
  }
  return std::nullopt;
}

bool RunXdotool(const QStringList& args) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), args);
  return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

TEST(PlayerProcess, FirstStartShowsTheWindowAfterTheSplashAndF12SavesOnExit) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
  ASSERT_FALSE(RegKeyExists(RegKey));

  // A playlist saved by an earlier run, with LF line ends: the exit rewrites it.
  const QString personal = QDir::homePath() + "/Zefo";
  ASSERT_TRUE(QDir().mkpath(personal));
  test::WriteFile(personal + "/default.plf", "/music/a.mp3\n/music/b.ogg\n");

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  QProcess zefo;
  zefo.setProcessEnvironment(env);
  zefo.setProcessChannelMode(QProcess::ForwardedChannels);
  QElapsedTimer clock;
  zefo.start(QStringLiteral(ZEFO_BINARY_DIR "/src/app/zefo"), {});
  clock.start();
  ASSERT_TRUE(zefo.waitForStarted(10000));

  ASSERT_TRUE(WaitForWindow(QStringLiteral("Всплывающая заставка ZEFO7099XXX lite"), kBoundMs))
      << "no splash";
  // The defaults of a first start are written before any window exists.
  EXPECT_EQ(ReadRegStr(RegKey, val::W), "320");
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
  EXPECT_FALSE(FindWindow(QStringLiteral("\"Zefo\"")).has_value()) << "the player window came before the splash";

  const std::optional<QString> player = WaitForWindow(QStringLiteral("\"Zefo\""), kBoundMs);
  ASSERT_TRUE(player.has_value()) << "no player window";
  EXPECT_GE(clock.elapsed(), 5000) << "the player window came before the splash's wait was over";

  // The shortcut acts only while the window is active; another test's window
  // on the same display may take the focus, so the key is tried again.
  bool finished = false;
  for (int attempt = 0; attempt < 3 && !finished; ++attempt) {
    ASSERT_TRUE(RunXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *player}));
    ASSERT_TRUE(RunXdotool({QStringLiteral("key"), QStringLiteral("F12")}));
    finished = zefo.waitForFinished(kBoundMs / 3);
  }
  ASSERT_TRUE(finished) << "F12 did not end the program";
  EXPECT_EQ(zefo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(zefo.exitCode(), 0);

  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
  EXPECT_EQ(ReadRegStr(RegKey, val::L), "100");
  EXPECT_EQ(ReadRegStr(RegKey, val::H), "238");
  EXPECT_EQ(ReadRegStr(RegKey, val::R), "0");
  EXPECT_EQ(ReadRegStr(RegKey, val::M), "0");
  EXPECT_EQ(ReadRegStr(RegKey, val::V), "20");
  EXPECT_EQ(ReadRegStr(RegKey, val::BUF), "4");
  EXPECT_EQ(ReadRegStr(RegKey, val::PL), "1");
  EXPECT_EQ(test::ReadFile(personal + "/default.plf"), QByteArray("/music/a.mp3\r\n/music/b.ogg\r\n"));
}

}  // namespace
}  // namespace zefo
