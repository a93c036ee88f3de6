// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings key and the codes of its values.

#include <QString>

namespace zefo {

inline const QString RegKey = QStringLiteral("SOFTWARE\\Quarvel\\Zefo\\Лёгкий");

namespace val {
inline const QString L = QStringLiteral("L");        // player window left
inline const QString T = QStringLiteral("T");        // player window top
inline const QString H = QStringLiteral("H");        // player window height
inline const QString W = QStringLiteral("W");        // player window width
inline const QString SW = QStringLiteral("SW");      // window shown at the last exit
inline const QString PL = QStringLiteral("PL");      // playlist shown
inline const QString AIPV = QStringLiteral("AIPV");  // transparency level 0..255
inline const QString AIP = QStringLiteral("AIP");    // transparency on
inline const QString V = QStringLiteral("V");        // volume bar position 0..100
inline const QString R = QStringLiteral("R");        // auto-repeat
inline const QString M = QStringLiteral("M");        // random order
inline const QString BUF = QStringLiteral("BUF");    // stream buffer, 1..10 x 500 ms
inline const QString FNTN = QStringLiteral("FNTN");  // playlist font name
inline const QString FNTS = QStringLiteral("FNTS");  // playlist font size, points
inline const QString FNTB = QStringLiteral("FNTB");  // playlist font bold
inline const QString IV = QStringLiteral("IV");      // stored state only
inline const QString AEQV = QStringLiteral("AEQV");  // stored state only
inline const QString F1 = QStringLiteral("F1");      // F1..F6: stored state only
inline const QString F2 = QStringLiteral("F2");
inline const QString F3 = QStringLiteral("F3");
inline const QString F4 = QStringLiteral("F4");
inline const QString F5 = QStringLiteral("F5");
inline const QString F6 = QStringLiteral("F6");
inline const QString RT = QStringLiteral("RT");      // stored state only
}  // namespace val

}  // namespace zefo
