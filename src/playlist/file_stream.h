#pragma once

// Opening a playlist path as a stream of the audio engine.

#include "bass.h"

#include <QByteArray>

namespace zefo {

// The file at `path` as a new stream (not from memory, whole file, flags 0);
// 0 when it cannot be opened or decoded. A path with a zero byte in it names
// no file: handed on, it would open the shorter path before the zero.
HSTREAM OpenFileStream(const QByteArray& path);

}  // namespace zefo
