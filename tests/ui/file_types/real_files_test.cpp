// SPDX-License-Identifier: GPL-3.0-or-later
// Real audio files, made here by the encoders, on a desktop where another
// player is installed beside Zefo: the types GIO and xdg-mime give them, and
// which program each tool opens them with as Zefo takes them over and gives
// them back.

#include "fresh_desktop.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>

namespace zefo::test {
namespace {

// The types the other player is installed for, under every name the
// database gives them.
QStringList WithAliases(const QStringList& names) {
  QStringList types;
  for (const QString& name : names) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(name);
    for (const QString& one : QStringList{type.name()} + type.aliases()) {
      if (!types.contains(one)) types.append(one);
    }
  }
  return types;
}

bool Encode(const QString& program, const QStringList& args) {
  QProcess encoder;
  encoder.start(program, args);
  if (!encoder.waitForFinished(60000) || encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << ": " << encoder.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

struct RealFile {
  QString ext;   // the item of MyExts
  QString path;
  QStringList types;  // what GIO and xdg-mime call it, and the aliases of that
};

// A WAV from sox, an Ogg Vorbis file from oggenc and an MP3 from lame.
QList<RealFile> MakeRealFiles(const FreshDesktop& desktop) {
  const QString wav = desktop.Root() + "/tone.wav";
  const QString ogg = desktop.Root() + "/tone.ogg";
  const QString mp3 = desktop.Root() + "/tone.mp3";
  const bool made = Encode("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", wav,
                                   "synth", "1", "sine", "440"}) &&
                    Encode("oggenc", {"-Q", "-o", ogg, wav}) && Encode("lame", {"--quiet", wav, mp3});
  if (!made) return {};
  QList<RealFile> files = {{".wav", wav, {}}, {".ogg", ogg, {}}, {".mp3", mp3, {}}};
  for (RealFile& file : files) file.types = WithAliases(desktop.ContentTypes(file.path));
  return files;
}

// Each of `types` opens with `app`, as GIO and as xdg-mime see it.
void ExpectOpenedWith(const FreshDesktop& desktop, const RealFile& file, const QString& app) {
  for (const QString& type : file.types) {
    EXPECT_EQ(desktop.GioDefault(type).toStdString(), app.toStdString()) << "gio mime " << type.toStdString()
                                                                         << " for " << file.ext.toStdString();
    EXPECT_EQ(desktop.XdgMimeDefault(type).toStdString(), app.toStdString())
        << "xdg-mime query default " << type.toStdString() << " for " << file.ext.toStdString();
  }
}

// The marks with every audio extension but `except` selected.
AssocMarks AllBut(bool plf, const QString& except) {
  AssocMarks marks{plf, {}};
  for (const QString& item : AudioExts()) marks.selected.append(item != except);
  return marks;
}

AssocMarks NoneSelected(bool plf) { return {plf, QList<bool>(AudioExts().size(), false)}; }

TEST(RealFiles, EveryTypeTheDesktopGivesThemOpensWithZefoUntilItGivesThemBack) {
  FreshDesktop desktop;
  desktop.InstallPlayer("vlc.desktop",
                        WithAliases({"audio/mpeg", "audio/mp2", "audio/ogg", "audio/x-vorbis+ogg", "audio/x-wav"}));
  desktop.InstallZefo();
  const QList<RealFile> files = MakeRealFiles(desktop);
  ASSERT_EQ(files.size(), 3);
  // The content decides: an Ogg Vorbis file is audio/x-vorbis+ogg to GIO,
  // while its name (and file's magic, which xdg-mime asks) says audio/ogg.
  EXPECT_TRUE(files[1].types.contains("audio/x-vorbis+ogg")) << files[1].types.join(' ').toStdString();
  EXPECT_TRUE(files[1].types.contains("audio/ogg")) << files[1].types.join(' ').toStdString();
  for (const RealFile& file : files) {
    EXPECT_FALSE(file.types.isEmpty()) << file.ext.toStdString();
    ExpectOpenedWith(desktop, file, "vlc.desktop");
  }
  WriteFile(desktop.UserList(), "# my own\n[Default Applications]\nimage/png=viewer.desktop;\n");

  const FileAssociations types = desktop.Types();
  types.FirstRunPlaylistType();
  types.FirstRunAssociations();
  for (const RealFile& file : files) ExpectOpenedWith(desktop, file, "zefo.desktop");
  EXPECT_EQ(types.FormShow(), AllBut(true, QString()));

  // Another program takes the Ogg Vorbis type, as a file manager does: the
  // tab no longer shows ".ogg" as Zefo's, and Register takes it over again.
  QByteArray list = ReadFile(desktop.UserList());
  ASSERT_TRUE(list.contains("\naudio/x-vorbis+ogg=zefo.desktop;\n"));
  list.replace("\naudio/x-vorbis+ogg=zefo.desktop;\n", "\naudio/x-vorbis+ogg=vlc.desktop;\n");
  WriteFile(desktop.UserList(), list);
  EXPECT_EQ(desktop.GioDefault("audio/x-vorbis+ogg"), "vlc.desktop");
  EXPECT_EQ(types.FormShow(), AllBut(true, ".ogg"));
  EXPECT_EQ(types.FormShow(), desktop.GioMarks());
  types.AgreeToAssociateClick(AllBut(true, QString()));
  ExpectOpenedWith(desktop, files[1], "zefo.desktop");

  // Given back, every type opens with the other player again, and the
  // user's list is as it was, with the other program's choice, but for the
  // playlist type, still Zefo's.
  types.AgreeToAssociateClick(NoneSelected(true));
  for (const RealFile& file : files) ExpectOpenedWith(desktop, file, "vlc.desktop");
  EXPECT_EQ(types.FormShow(), NoneSelected(true));
  types.AgreeToAssociateClick(NoneSelected(false));
  EXPECT_FALSE(types.FormShow().plf);
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(),
            "# my own\n[Default Applications]\naudio/x-vorbis+ogg=vlc.desktop;\nimage/png=viewer.desktop;\n"
            "\n[Removed Associations]\naudio/x-zefo-playlist=zefo.desktop;\n")
      << "only Zefo opens its playlists: giving them back removes it from them";
}

}  // namespace
}  // namespace zefo::test
