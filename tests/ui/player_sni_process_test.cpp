// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a StatusNotifierItem tray: a private Xvfb display and
// a session bus of the test's own, on which the test plays the tray's
// watcher and host (as KDE or GNOME's AppIndicator extension would). The host
// sends an activation for a click: it runs the tray menu's default item,
// showing and hiding the window. The media controls' Raise shows it too, and
// their Quit runs the Exit command.

#include "player_x_session.h"
#include "private_bus.h"
#include "settings/keys.h"
#include "settings/registry.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

namespace zefo {
namespace {

const QString kSplash = QStringLiteral("Всплывающая заставка ZEFO7099XXX lite");
const QString kPlayer = QStringLiteral("\"Zefo\"");

}  // namespace

// org.kde.StatusNotifierWatcher with a host registered. It lives in a thread
// of its own, so it answers while the test waits.
class FakeStatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  QStringList RegisteredStatusNotifierItems() const {
    QMutexLocker lock(&mutex_);
    return items_;
  }
  bool IsStatusNotifierHostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    {
      QMutexLocker lock(&mutex_);
      items_.append(service);
    }
    emit StatusNotifierItemRegistered(service);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  mutable QMutex mutex_;
  QStringList items_;
};

namespace {

TEST(PlayerSniProcess, ActivationRunsTheDefaultItemAndMediaControlsRaiseAndQuit) {
  for (const char* tool : {"Xvfb", "xdotool", "dbus-daemon", "dbus-send"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << "no " << tool;
  // An earlier run ended with the window hidden.
  ASSERT_TRUE(MakeRegKey(RegKey));
  const char* values[][2] = {{"L", "100"}, {"T", "100"}, {"H", "238"}, {"W", "320"}, {"SW", "0"}, {"PL", "1"}};
  for (const auto& v : values) WriteRegStr(RegKey, QString::fromLatin1(v[0]), QString::fromLatin1(v[1]));

  test::PrivateBus bus;
  ASSERT_TRUE(bus.Start());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
  QThread watcherThread;
  watcherThread.start();
  auto* watcher = new FakeStatusNotifierWatcher;
  watcher->moveToThread(&watcherThread);
  QObject::connect(&watcherThread, &QThread::finished, watcher, &QObject::deleteLater);
  struct StopThread {
    QThread& thread;
    ~StopThread() {
      thread.quit();
      thread.wait();
    }
  } stopThread{watcherThread};
  QDBusConnection connection = bus.Connection();
  bool registered = false;
  // An object is registered from its own thread.
  QMetaObject::invokeMethod(
      watcher,
      [&] {
        registered = connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher,
                                               QDBusConnection::ExportAllContents);
      },
      Qt::BlockingQueuedConnection);
  ASSERT_TRUE(registered);
  ASSERT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

  test::XSession x;
  ASSERT_TRUE(x.StartPrivateDisplay(1024));
  ASSERT_TRUE(x.StartZefo());
  // The tray icon comes with the end of the splash's wait.
  QStringList items;
  ASSERT_TRUE(test::XSession::Poll([&] { return !(items = watcher->RegisteredStatusNotifierItems()).isEmpty(); }))
      << "the tray icon did not register with the watcher";
  ASSERT_TRUE(test::XSession::Poll([&] { return x.Visible(kSplash).isEmpty(); })) << "the splash stays";
  auto send = [&](const QStringList& args) {
    return bus.Run(QStringLiteral("dbus-send"), QStringList{"--session", "--print-reply"} + args).exitCode;
  };
  const QString item = items.front();
  // The window would be shown in the same step that registered the icon;
  // the icon answers from zefo's main thread, so once it has answered that
  // step is over.
  ASSERT_EQ(send({"--dest=" + item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                  "string:org.kde.StatusNotifierItem", "string:Status"}),
            0);
  EXPECT_TRUE(x.Visible(kPlayer).isEmpty()) << "the window hidden at the last exit came back";

  const QStringList activate = {"--dest=" + item, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate",
                                "int32:1000", "int32:10"};
  ASSERT_EQ(send(activate), 0);
  ASSERT_TRUE(test::XSession::Poll([&] { return !x.Visible(kPlayer).isEmpty(); }))
      << "a click on the icon did not show the window";
  ASSERT_EQ(send(activate), 0);
  ASSERT_TRUE(test::XSession::Poll([&] { return x.Visible(kPlayer).isEmpty(); }))
      << "a second click did not hide it again";

  const QStringList mpris = {"--dest=org.mpris.MediaPlayer2.zefo", "/org/mpris/MediaPlayer2"};
  ASSERT_EQ(send(mpris + QStringList{"org.mpris.MediaPlayer2.Raise"}), 0);
  ASSERT_TRUE(test::XSession::Poll([&] { return !x.Visible(kPlayer).isEmpty(); })) << "Raise did not show the window";
  ASSERT_EQ(send(mpris + QStringList{"org.mpris.MediaPlayer2.Quit"}), 0);
  ASSERT_TRUE(x.Zefo().waitForFinished(test::XSession::kBoundMs)) << "Quit did not end the program";
  EXPECT_EQ(x.Zefo().exitCode(), 0);
  EXPECT_EQ(ReadRegStr(RegKey, val::SW), "1") << "the window was shown when Quit came";
}

}  // namespace
}  // namespace zefo

#include "player_sni_process_test.moc"
