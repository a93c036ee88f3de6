// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether there is a display to show windows on, and which of Qt's platforms
// shows them. Without a usable display Qt would abort; the start-up asks here
// first and ends with one line instead.
//
// With an X display that answers, Zefo runs on X11, in a Wayland session
// through XWayland: the player window restores and saves its position and
// moves itself when the playlist is shown or hidden, keeps off the task bar
// through the X11 window manager's hints, and centres the splash, none of
// which a Wayland client may do. A Wayland session without XWayland gets
// Qt's Wayland platform. A platform the user names in QT_QPA_PLATFORM
// (offscreen, for instance) is taken as it stands.

#include <QByteArray>

#include <optional>

namespace zefo {

// Picks the platform as above for the application object about to be made
// (through QT_QPA_PLATFORM, left as it was for programs Zefo starts once
// RestorePlatformChoice has run) and names Zefo's desktop entry as the
// windows' application. Returns the line to print when there is no usable
// display.
std::optional<QByteArray> ChooseDisplayPlatform();
// Puts QT_QPA_PLATFORM, and QT_XCB_NO_MITSHM that the choice of X11 sets,
// back as the user had them.
void RestorePlatformChoice();

}  // namespace zefo
