// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The MIME types the desktop gives files of one of Zefo's extensions, as the
// installed shared-mime-info database names them.

#include <QString>
#include <QStringList>

namespace zefo {

// Every type real files of `ext` are given, by their name or by their
// content (an Ogg Vorbis file is audio/x-vorbis+ogg, though its name says
// audio/ogg), each under the database's current name followed by its
// aliases (audio/mpeg, audio/mp3, audio/x-mp3, ...); a type the database
// does not know under its own name only. ".plf" has Zefo's playlist type;
// another extension the type the database gives its file names.
QStringList ExtMimeTypes(const QString& ext);

// The database's current name for `name`, which may be an alias; `name`
// itself when the database does not know it.
QString CanonicalMimeType(const QString& name);

}  // namespace zefo
