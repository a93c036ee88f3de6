#include "buffer_setting.h"

#include "conversions.h"

namespace zefo {

int BufferPositionFromSetting(const QString& stored) {
  const int n = StrToIntZ(stored);
  if (n < kMinBufferPosition || n > kMaxBufferPosition) return kDefaultBufferPosition;
  return n;
}

QString BufferIndicatorText(int position) {
  return IntToStrS(position * kBufferStepMs) + QStringLiteral(" мс");
}

}  // namespace zefo
