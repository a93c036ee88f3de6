// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stream buffer setting BUF: a track bar position 1..10 in steps of 500 ms
// (the engine's BufferLengthMs).

#include <QString>

namespace zefo {

inline constexpr int kMinBufferPosition = 1;
inline constexpr int kMaxBufferPosition = 10;
inline constexpr int kDefaultBufferPosition = 4;

// The position a stored BUF gives: the number when it lies in 1..10,
// else the default (missing, 0, too large or not a number).
int BufferPositionFromSetting(const QString& stored);

// The indicator beside the bar: "2000 мс" for position 4.
QString BufferIndicatorText(int position);

}  // namespace zefo
