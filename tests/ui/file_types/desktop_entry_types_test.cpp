// SPDX-License-Identifier: GPL-3.0-or-later
// The types Zefo's desktop entry declares: every type it takes over for an
// extension of MyExts or for ".plf", as the installed database names them,
// and the same list for the media controls.

#include "file_types/desktop_files.h"
#include "file_types/ext_mime_type.h"
#include "mpris/mpris_player.h"
#include "playlist/audio_extensions.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

TEST(DesktopEntryTypes, TheEntryDeclaresEveryTypeZefoTakesOverAndTheMediaControlsNameThem) {
  const QStringList declared = DesktopEntryMimeTypes();
  for (const QString& ext : MyExts() + QStringList{QStringLiteral(".plf")}) {
    const QStringList types = ExtMimeTypes(ext);
    EXPECT_FALSE(types.isEmpty()) << ext.toStdString();
    for (const QString& type : types)
      EXPECT_TRUE(declared.contains(type)) << ext.toStdString() << ": " << type.toStdString() << " is not declared";
  }
  EXPECT_EQ(MprisPlayer::SupportedMimeTypes(), declared);
}

TEST(DesktopEntryTypes, EachExtensionHasTheTypesItsRealFilesAreGiven) {
  struct Case {
    const char* ext;
    QStringList some;  // types it must have, whatever else the database adds
  };
  const Case cases[] = {
      {".mp3", {"audio/mpeg"}},
      {".mp1", {"audio/mpeg"}},
      {".mp2", {"audio/mp2"}},
      // Its name says audio/ogg, its Vorbis content audio/x-vorbis+ogg.
      {".ogg", {"audio/ogg", "audio/x-vorbis+ogg", "audio/vorbis"}},
      {".OGG", {"audio/ogg", "audio/x-vorbis+ogg"}},
      {".wav", {"audio/x-wav", "audio/wav"}},
      {".plf", {"audio/x-zefo-playlist"}},
  };
  for (const Case& c : cases) {
    const QStringList types = ExtMimeTypes(QString::fromLatin1(c.ext));
    for (const QString& type : c.some)
      EXPECT_TRUE(types.contains(type)) << c.ext << ": " << types.join(' ').toStdString();
    EXPECT_FALSE(types.contains("video/mpeg")) << c.ext << ": Zefo plays no video";
    EXPECT_FALSE(types.contains("video/ogg")) << c.ext << ": Zefo plays no video";
  }
}

}  // namespace
}  // namespace zefo
