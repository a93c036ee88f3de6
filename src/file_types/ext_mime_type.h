#pragma once

// The MIME type the desktop gives files of one of Zefo's extensions.

#include <QString>

namespace zefo {

// ".mp3" and ".mp1" give "audio/mpeg", ".mp2" "audio/mp2", ".ogg"
// "audio/ogg", ".wav" "audio/x-wav" (or the name the system's MIME database
// now gives those types), ".plf" Zefo's own playlist type; another extension
// the type the database gives its file names.
QString ExtMimeType(const QString& ext);

}  // namespace zefo
