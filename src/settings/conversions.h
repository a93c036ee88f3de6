#pragma once

// Numbers and flags as the settings store keeps them.

#include <QString>

#include <cstdint>

namespace zefo {

QString IntToStrS(std::int32_t n);
// Leading blanks, an optional sign, decimal digits or a "$"/"0x" hexadecimal
// form; 0 for anything else (a trailing blank too) or outside 32 bits.
std::int32_t StrToIntZ(const QString& text);
QString BoolToStr01(bool flag);
bool StrToBool01(const QString& text);

}  // namespace zefo
