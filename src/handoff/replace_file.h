// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Replacing a file as a whole: the content goes to a temporary file beside it
// (ReplaceWholeFile, not synced), which is then renamed over it, so a reader
// sees the old file or the new one, never a part, and a link put in its place
// is replaced, never followed. Paths are byte strings. Each returns 0 or the
// errno of the step that failed; the temporary file is removed then.

#include <QByteArray>

#include <limits>

namespace zefo {

int ReplaceFileWith(const QByteArray& path, const QByteArray& content);
// Copies the regular file `source`; anything else (a folder, a pipe) fails,
// and so does a file of more than `maxBytes` (EFBIG).
int ReplaceFileWithCopyOf(const QByteArray& path, const QByteArray& source,
                          qint64 maxBytes = std::numeric_limits<qint64>::max());

}  // namespace zefo
