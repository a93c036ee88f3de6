/*
 * Turns a stored buffer setting into a position, where an out-of-range number becomes the default
 * and not the nearest limit, and a position into its length as text.
 */
#include "buffer_setting.h"

#include "conversions.h"
#include "engine_lifecycle.h"

namespace zefo {

int BufferPositionFromSetting(const QString& stored) {
  const int n = StrToIntZ(stored);
  if (n < kMinBufferPosition || n > kMaxBufferPosition) return kDefaultBufferPosition;
  return n;
}

QString BufferIndicatorText(int position) {
  return IntToStrS(BufferLengthMs(position)) + QStringLiteral(" мс");
}

}  // namespace zefo
