// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names Zefo's file-type records and desktop files go by.

#include <QString>

namespace zefo {

// The two ProgIDs and their descriptions.
inline const QString kZefoPlayList = QStringLiteral("ZefoPlayList");
inline const QString kZefoPlayFile = QStringLiteral("ZefoPlayFile");
inline const QString kPlayListDescription = QStringLiteral("Список музыкальных файлов");
inline const QString kAudioFileDescription = QStringLiteral("Аудиофайл");

// The value of an extension's key that keeps the ProgID it named before.
inline const QString kKeptProgIdValue = QStringLiteral("ZZZZefoInfo");

inline const QString kPlaylistExt = QStringLiteral(".plf");

// The desktop entry's file name, which is also its desktop ID.
inline const QString kDesktopEntryId = QStringLiteral("zefo.desktop");
// The shared-mime-info type of ".plf" files, and the package file that
// declares it.
inline const QString kPlaylistMimeType = QStringLiteral("audio/x-zefo-playlist");
inline const QString kMimePackageName = QStringLiteral("zefo.xml");

}  // namespace zefo
