// The real program with a notification area: on a private Xvfb display of
// its own with trayer as the tray, so no other test sees that tray. A window
// hidden at the last exit stays hidden after the splash, the tray icon's
// double click brings it back, off the task bar, and the Exit then stores
// that it was shown.

#include "keys.h"
#include "registry.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <optional>

namespace zefo {
namespace {

constexpr int kBoundMs = 30000;
constexpr int kScreenWidth = 1024;

class PrivateDisplay {
 public:
  ~PrivateDisplay() {
    for (QProcess* p : {&zefo_, &trayer_, &xvfb_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(5000);
    }
  }

  bool StartXvfb() {
    for (int n = 150; n < 250; ++n) {
      if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
          QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
        continue;
      xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("%1x768x24").arg(kScreenWidth), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp")});
      if (!xvfb_.waitForStarted(10000)) return false;
      display_ = QStringLiteral(":%1").arg(n);
      return Poll([n] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); });
    }
    return false;
  }

  bool StartTrayer() {
    trayer_.setProcessEnvironment(Env());
    trayer_.start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                   QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                   QStringLiteral("200"), QStringLiteral("--height"), QStringLiteral("32"),
                   QStringLiteral("--SetDockType"), QStringLiteral("true")});
    if (!trayer_.waitForStarted(10000)) return false;
    return Poll([this] { return !Xdotool({"search", "--onlyvisible", "--class", "trayer"}).isEmpty(); });
  }

  bool StartZefo() {
    QProcessEnvironment env = Env();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    zefo_.setProcessEnvironment(env);
    zefo_.setProcessChannelMode(QProcess::ForwardedChannels);
    zefo_.start(QStringLiteral(ZEFO_BINARY_DIR "/src/app/zefo"), {});
    return zefo_.waitForStarted(10000);
  }

  // xdotool's output lines on this display; empty on failure.
  QStringList Xdotool(const QStringList& args) {
    QProcess tool;
    tool.setProcessEnvironment(Env());
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  QStringList Visible(const QString& title) {
    return Xdotool({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
  }
  QString Property(const QString& window, const QString& name) {
    QProcess xprop;
    xprop.setProcessEnvironment(Env());
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
  }

  template <typename Condition>
  static bool Poll(Condition condition, int boundMs = kBoundMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < boundMs) {
      if (condition()) return true;
      QThread::msleep(200);
    }
    return false;
  }

  QProcess& Zefo() { return zefo_; }

 private:
  QProcessEnvironment Env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    return env;
  }

  QString display_;
  QProcess xvfb_;
  QProcess trayer_;
  QProcess zefo_;
};

TEST(PlayerTrayProcess, HiddenWindowComesBackFromTheTrayIcon) {
  for (const char* tool : {"Xvfb", "trayer", "xdotool", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  // The settings of an earlier run that ended with the window hidden.
  ASSERT_TRUE(MakeRegKey(RegKey));
  const char* values[][2] = {{"L", "100"}, {"T", "100"}, {"H", "238"}, {"W", "320"},
                             {"SW", "0"},  {"PL", "1"},  {"V", "20"}};
  for (const auto& v : values) WriteRegStr(RegKey, QString::fromLatin1(v[0]), QString::fromLatin1(v[1]));

  PrivateDisplay x;
  ASSERT_TRUE(x.StartXvfb());
  ASSERT_TRUE(x.StartTrayer());
  ASSERT_TRUE(x.StartZefo());
  const QString splash = QStringLiteral("Всплывающая заставка ZEFO7099XXX lite");
  ASSERT_TRUE(PrivateDisplay::Poll([&] { return !x.Visible(splash).isEmpty(); })) << "no splash";
  ASSERT_TRUE(PrivateDisplay::Poll([&] { return x.Visible(splash).isEmpty(); })) << "the splash stays";
  // Only the tray icon now; give the window time it would have needed to appear.
  QThread::msleep(1000);
  EXPECT_TRUE(x.Visible(QStringLiteral("\"Zefo\"")).isEmpty()) << "the window hidden at the last exit came back";

  // trayer puts the one icon at the right end of its 32-pixel strip.
  const QString iconX = QString::number(kScreenWidth - 16);
  x.Xdotool({"mousemove", iconX, "16", "click", "--repeat", "2", "--delay", "80", "1"});
  QStringList player;
  ASSERT_TRUE(PrivateDisplay::Poll([&] { return !(player = x.Visible(QStringLiteral("\"Zefo\""))).isEmpty(); }))
      << "the tray icon's double click did not show the window";
  const QString state = x.Property(player.front(), QStringLiteral("_NET_WM_STATE"));
  EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
  EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.toStdString();

  bool finished = false;
  for (int attempt = 0; attempt < 3 && !finished; ++attempt) {
    x.Xdotool({"windowfocus", "--sync", player.front()});
    x.Xdotool({"key", "F12"});
    finished = x.Zefo().waitForFinished(kBoundMs / 3);
  }
  ASSERT_TRUE(finished) << "F12 did not end the program";
  EXPECT_EQ(x.Zefo().exitCode(), 0);
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1");
}

}  // namespace
}  // namespace zefo
