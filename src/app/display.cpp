// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zefo {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether an X server answers on DISPLAY; whether a Wayland compositor
// listens on WAYLAND_DISPLAY.
bool XDisplayAnswers() {
  if (!IsSet("DISPLAY")) return false;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

bool WaylandDisplayAnswers() {
  if (IsSet("WAYLAND_SOCKET")) return true;
  if (!IsSet("WAYLAND_DISPLAY")) return false;
  QByteArray path = qgetenv("WAYLAND_DISPLAY");
  if (!path.startsWith('/')) {
    if (!IsSet("XDG_RUNTIME_DIR")) return false;
    path = qgetenv("XDG_RUNTIME_DIR") + '/' + path;
  }
  sockaddr_un address{};
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

// Whether a platform the user names in QT_QPA_PLATFORM ("xcb;wayland" is a
// list tried in order, "xcb:option" carries options) can start.
bool NamedPlatformStarts(const QByteArray& setting) {
  for (const QByteArray& entry : setting.split(';')) {
    const QByteArray name = entry.split(':').first().trimmed();
    if (name == "xcb" ? XDisplayAnswers() : name.startsWith("wayland") ? WaylandDisplayAnswers() : !name.isEmpty())
      return true;
  }
  return false;
}

// Whether Qt's Wayland platform plugin, a package of its own, is in one of
// the folders Qt loads platform plugins from (QLibraryInfo is asked directly:
// QCoreApplication::libraryPaths would be fixed before the application exists).
bool WaylandPluginInstalled() {
  QStringList folders;
  if (IsSet("QT_QPA_PLATFORM_PLUGIN_PATH")) folders.append(qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
  QStringList pluginPaths = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  pluginPaths.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  for (const QString& path : pluginPaths) folders.append(path + QStringLiteral("/platforms"));
  for (const QString& folder : folders)
    if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) return true;
  return false;
}

// What ChooseDisplayPlatform set, for RestorePlatformChoice to take back.
bool chosePlatform = false;
bool choseSharedMemory = false;

}  // namespace

std::optional<QByteArray> ChooseDisplayPlatform() {
  // Wayland compositors and docks find the window's desktop entry by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("zefo"));
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  const QByteArray named = qgetenv("QT_QPA_PLATFORM");
  if (!named.trimmed().isEmpty()) {
    if (NamedPlatformStarts(named)) return std::nullopt;
  } else if (XDisplayAnswers()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    chosePlatform = true;
    // Zefo's windows are small: their pixels cost less to send over the
    // connection than through shared memory, for which Qt waits on the X
    // server before each repaint (the position bar's, once a second).
    if (!IsSet("QT_XCB_NO_MITSHM")) {
      qputenv("QT_XCB_NO_MITSHM", "1");
      choseSharedMemory = true;
    }
    return std::nullopt;
  } else if (WaylandDisplayAnswers()) {
    if (!WaylandPluginInstalled())
      return "zefo: Qt's Wayland plugin is missing: cannot show windows on the Wayland display " + wayland + '\n';
    qputenv("QT_QPA_PLATFORM", "wayland");
    chosePlatform = true;
    return std::nullopt;
  }
  if (display.isEmpty() && wayland.isEmpty())
    return QByteArray("zefo: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
  QByteArrayList tried;
  if (!display.isEmpty()) tried.append("the X display " + display);
  if (!wayland.isEmpty()) tried.append("the Wayland display " + wayland);
  return "zefo: cannot connect to " + tried.join(" or ") + '\n';
}

void RestorePlatformChoice() {
  if (choseSharedMemory) qunsetenv("QT_XCB_NO_MITSHM");
  choseSharedMemory = false;
  if (!chosePlatform) return;
  qunsetenv("QT_QPA_PLATFORM");
  chosePlatform = false;
}

}  // namespace zefo
