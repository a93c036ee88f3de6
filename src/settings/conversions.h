// SPDX-License-Identifier: GPL-3.0-or-later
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

// Whole seconds as two-digit minutes, ":" and two-digit seconds; minutes grow
// past two digits (6000 gives "100:00").
QString FormatTime(std::int64_t seconds);

}  // namespace zefo
