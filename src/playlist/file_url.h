// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Local files as URLs and back, the path's bytes kept exactly: a file name
// that is not valid UTF-8 survives both ways.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace zefo {

// The path of a "file:" URL on this machine (no host, or "localhost"), as
// bytes; nothing for any other URL.
std::optional<QByteArray> LocalFilePath(const QUrl& url);

// The "file://" URL of `path`; a relative path is taken from the working folder.
QString FileUrl(const QByteArray& path);

}  // namespace zefo
