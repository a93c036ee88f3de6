// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which file names count as audio files.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zefo {

// ".mp3", ".mp2", ".mp1", ".ogg", ".wav", ".flac", ".opus", in this order.
const QStringList& MyExts();

// Whether `name` (a file name or a whole path) contains one of MyExts after
// lower-casing the Latin letters A-Z: a substring test, so "x.mp3.bak" passes.
bool ExtAllowed(const QByteArray& name);
bool ExtAllowed(const QString& name);

}  // namespace zefo
