// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real zefo on an X display, driven from outside with xdotool: either the
// display the test run provides (DISPLAY) or a private Xvfb of its own, with
// trayer as a notification area when asked for. Everything it starts ends
// with it, also when the test process itself is killed.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace zefo::test {

// The player window stored as shown, with its list, at 100,100 in 320 x 238,
// so that the program shows it after the splash where a test looks for it.
bool StoreShownWindow();

class XSession {
 public:
  static constexpr int kBoundMs = 30000;

  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Uses the display named by DISPLAY; false when there is none.
  bool UseDisplayOfTheRun();
  // Starts an Xvfb of `width` x 768; the server takes the first free display
  // number itself, so tests and test runs starting at once never meet.
  bool StartPrivateDisplay(int width);
  // The display in use, as DISPLAY names it.
  const QString& Display() const { return display_; }
  // Starts trayer along the top edge, its icons at the right end.
  bool StartTray();
  // Starts the zefo of this build with SDL's dummy audio driver.
  bool StartZefo(const QStringList& args = {});
  QProcess& Zefo() { return zefo_; }
  // Runs another start of the same zefo and waits for it to end: with a
  // running one it hands its files over.
  int RunZefoAgain(const QStringList& args);

  // xdotool's output lines; empty when it fails.
  QStringList Xdotool(const QStringList& args);
  // The visible windows with exactly this title.
  QStringList Visible(const QString& title);
  // xprop's text for one property of `window`.
  QString Property(const QString& window, const QString& name);
  // Focuses `window` and presses F12 until zefo ends, at most three times:
  // another program on the display may take the focus in between.
  bool PressF12Until(const QString& window);
  // Waits until the running zefo has handled everything the X server sent
  // it so far (the clicks, keys and moves given before) and the X server has
  // carried out what zefo asked for in answer; false when it did not answer.
  bool ZefoCaughtUp();

  // Calls `condition` every 200 ms until it holds or `boundMs` have passed.
  static bool Poll(const std::function<bool()>& condition, int boundMs = kBoundMs);

 private:
  QProcessEnvironment Env() const;
  QProcessEnvironment ZefoEnv() const;
  // The test's own connection to the display, opened on first use.
  bool Connect();
  // The windows of the running zefo, wherever they sit in the tree.
  std::vector<std::uint32_t> ZefoWindows();
  // Sends _NET_WM_PING to `windows` and waits for Qt's answer on the root.
  bool Ping(const std::vector<std::uint32_t>& windows);

  QString display_;
  QProcess xvfb_;
  QProcess trayer_;
  QProcess zefo_;
  xcb_connection_t* x_ = nullptr;
  std::uint32_t pings_ = 0;
};

}  // namespace zefo::test
