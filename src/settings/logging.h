// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The logging categories. What the player does quietly on purpose (a file
// that does not play, a playlist that cannot be opened, a line of it that
// names no file, a desktop setting that could not be written) is also
// written as one warning line to standard error, "zefo.<area>: <text>", so
// that the desktop's journal explains it. QT_LOGGING_RULES can silence them.

#include <QByteArray>
#include <QByteArrayView>
#include <QLoggingCategory>

namespace zefo {

Q_DECLARE_LOGGING_CATEGORY(LogPlayback)  // "zefo.playback"
Q_DECLARE_LOGGING_CATEGORY(LogPlaylist)  // "zefo.playlist"
Q_DECLARE_LOGGING_CATEGORY(LogSettings)  // "zefo.settings": the store and the personal folder
Q_DECLARE_LOGGING_CATEGORY(LogDesktop)   // "zefo.desktop": file types, the media player service

// `text` (a path, a line of a file) made fit for one log line: control
// characters and backslashes are written as \xNN, other bytes stay as they are.
QByteArray ForLog(QByteArrayView text);

}  // namespace zefo
