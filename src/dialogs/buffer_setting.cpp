// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/buffer_setting.h"

#include "playback/engine_lifecycle.h"
#include "settings/conversions.h"

namespace zefo {

int BufferPositionFromSetting(const QString& stored) {
  const int n = StrToIntZ(stored);
  // An outlying number falls back to the default instead of the nearest limit: "11" gives 4, not
  // 10, and "10" stays 10.
  if (n < kMinBufferPosition || n > kMaxBufferPosition) return kDefaultBufferPosition;
  return n;
}

QString BufferIndicatorText(int position) {
  return IntToStrS(BufferLengthMs(position)) + QStringLiteral(" мс");
}

}  // namespace zefo
