// SPDX-License-Identifier: GPL-3.0-or-later
// The file-type records in the store, as the first run, Register, Select all
// and Deselect all leave them.

#include "fresh_desktop.h"
#include "settings/registry.h"
#include "test_env.h"
#include "file_types/file_type_names.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zefo::test {
namespace {

// A desktop where another player opens the audio types until Zefo takes them.
class FileTypeRecords : public ::testing::Test {
 protected:
  // This runs after the members are built, so types_ already exists when the other player is
  // installed and has to find it at the time of each call.
  void SetUp() override { desktop_.InstallOtherPlayer(); }

  FreshDesktop desktop_;
  // types_ is made from desktop_, and members are initialised in the order of their declaration,
  // so it must stay below desktop_.
  FileAssociations types_ = desktop_.Types();

  // An empty name stands for a key's default value. The result is nullopt where the key or the
  // value is missing, which the tests tell apart from an empty text.
  static std::optional<QString> Default(const QString& key) { return FreshDesktop::ClassesValue(key, QString()); }
  static std::optional<QString> Kept(const QString& ext) { return FreshDesktop::ClassesValue(ext, kKeptProgIdValue); }
  void FirstRun() const {
    types_.FirstRunPlaylistType();
    types_.FirstRunAssociations();
  }
  // Marks with the given extensions selected.
  static AssocMarks Selecting(bool plf, const QStringList& exts) {
    // The marks follow the order of AudioExts(), whatever the order of `exts`. Selecting(true,
    // {".wav", ".mp3"}) gives true, false, false, false, true for .mp3, .mp2, .mp1, .ogg, .wav.
    AssocMarks marks{plf, {}};
    for (const QString& ext : AudioExts()) marks.selected.append(exts.contains(ext));
    return marks;
  }
};

TEST_F(FileTypeRecords, FirstRunWritesBothProgIdsAndEveryType) {
  FirstRun();
  const QString x = desktop_.Exe();
  EXPECT_EQ(Default(".plf"), kZefoPlayList);
  EXPECT_EQ(Default("ZefoPlayList"), "Список музыкальных файлов");
  EXPECT_EQ(Default("ZefoPlayList\\DefaultIcon"), "\"" + x + "\",0");
  EXPECT_EQ(Default("ZefoPlayList\\shell\\open\\command"), "\"" + x + "\" \"%1\"");
  EXPECT_EQ(Default("ZefoPlayFile"), "Аудиофайл");
  EXPECT_EQ(Default("ZefoPlayFile\\DefaultIcon"), "\"" + x + "\",0");
  EXPECT_EQ(Default("ZefoPlayFile\\shell\\open\\command"), "\"" + x + "\" \"%1\"");
  for (const QString& ext : AudioExts()) {
    EXPECT_EQ(Default(ext), kZefoPlayFile) << ext.toStdString();
    EXPECT_EQ(Kept(ext), std::nullopt) << "a type that had no key keeps nothing: " << ext.toStdString();
  }
  EXPECT_EQ(types_.FormShow(), Selecting(true, AudioExts()));
  // The calls above work in the classes root through a RootSwitch; the current root must be back
  // at the user's own when they are done.
  EXPECT_EQ(CurRoot, RegRoot::CurrentUser);
}

TEST_F(FileTypeRecords, ATypeThatNamedAnotherProgIdIsKeptAndGivenBack) {
  // The foreign ProgID has to be there before the first run, since the take-over is the moment
  // when it is put aside.
  FreshDesktop::SetClassesValue(".mp3", QString(), "mp3file");
  FirstRun();
  EXPECT_EQ(Default(".mp3"), kZefoPlayFile);
  EXPECT_EQ(Kept(".mp3"), "mp3file");

  // ".mp1" shares audio/mpeg with ".mp3", so both are cleared.
  types_.AgreeToAssociateClick(Selecting(true, {".mp2", ".ogg", ".wav"}));
  // Two ways back are checked: .mp3 regains its earlier ProgID and loses the kept value, while
  // .mp1, which had no key before, loses its key altogether.
  EXPECT_EQ(Default(".mp3"), "mp3file");
  EXPECT_EQ(Kept(".mp3"), std::nullopt);
  EXPECT_EQ(Default(".mp1"), std::nullopt) << "a key the first run created goes";
  EXPECT_EQ(Default("ZefoPlayFile"), "Аудиофайл") << "the ProgID stays for the other types";
  EXPECT_EQ(Default(".ogg"), kZefoPlayFile);
  EXPECT_EQ(types_.FormShow(), Selecting(true, {".mp2", ".ogg", ".wav"}));
  EXPECT_EQ(types_.FormShow(), desktop_.DesktopMarks());
}

TEST_F(FileTypeRecords, ATypeAlreadyNamingZefoPlayFileKeepsNothingAndItsProgIdIfCurrent) {
  const QString x = desktop_.Exe();
  struct Case {
    const char* what;
    QString command;
    bool rewritten;
  };
  for (const Case& c : {Case{"this executable", "\"" + x + "\" \"%1\"", false},
                        Case{"another copy", "\"/old/zefo\" \"%1\"", true}}) {
    // All four values are set again in each round, because AssociateExt() may have changed them in
    // the round before.
    FreshDesktop::SetClassesValue(".ogg", QString(), kZefoPlayFile);
    // This text marks the ProgID: it survives only if AssociateExt() finds the command current and
    // leaves the ProgID alone. With "/old/zefo" in the command the whole ProgID is written anew
    // and the usual name replaces the marker.
    FreshDesktop::SetClassesValue("ZefoPlayFile", QString(), "left as it was");
    FreshDesktop::SetClassesValue("ZefoPlayFile\\DefaultIcon", QString(), "\"" + x + "\",0");
    FreshDesktop::SetClassesValue("ZefoPlayFile\\shell\\open\\command", QString(), c.command);
    EXPECT_TRUE(types_.AssociateExt(".ogg")) << c.what;
    EXPECT_EQ(Kept(".ogg"), std::nullopt) << c.what;
    EXPECT_EQ(Default("ZefoPlayFile"), c.rewritten ? "Аудиофайл" : "left as it was") << c.what;
    EXPECT_EQ(Default("ZefoPlayFile\\shell\\open\\command"), "\"" + x + "\" \"%1\"") << c.what;
  }
  // AssociateExt() alone creates no key for an extension. Registering does more: in the next test
  // .mp3 starts without a key and still ends up naming Zefo.
  EXPECT_FALSE(types_.AssociateExt(".wav")) << "no key for the extension";
  EXPECT_EQ(Default(".wav"), std::nullopt);
}

TEST_F(FileTypeRecords, RegisterLeavesForeignTypesThatAreNotSelected) {
  FreshDesktop::SetClassesValue(".wav", QString(), "wavfile");
  FreshDesktop::SetClassesValue(".plf", QString(), "OtherList");
  // A clear mark gives back what Zefo holds and is no order to clear the type, so ProgIDs of other
  // programs stay, and nothing is kept for them.
  types_.AgreeToAssociateClick(Selecting(false, {".mp3"}));
  EXPECT_EQ(Default(".wav"), "wavfile");
  EXPECT_EQ(Kept(".wav"), std::nullopt);
  EXPECT_EQ(Default(".plf"), "OtherList");
  EXPECT_EQ(Default(".mp3"), kZefoPlayFile);
}

TEST_F(FileTypeRecords, ClearingPlfRemovesZefosPlaylistType) {
  types_.AgreeToAssociateClick(Selecting(true, {}));
  // Both checks are fatal because the rest of the test means nothing unless the type was first
  // taken over.
  ASSERT_EQ(Default(".plf"), kZefoPlayList);
  ASSERT_TRUE(types_.FormShow().plf);
  types_.AgreeToAssociateClick(Selecting(false, {}));
  EXPECT_EQ(Default(".plf"), std::nullopt);
  EXPECT_EQ(Default("ZefoPlayList"), "Список музыкальных файлов") << "a ProgID with subkeys stays";
  // No other program opens Zefo's own type: the user's list removes Zefo's
  // entry from it, so that GIO opens it with Zefo no more, and the tab shows
  // PLF clear.
  EXPECT_EQ(desktop_.GioDefault("audio/x-zefo-playlist"), "");
  EXPECT_FALSE(types_.FormShow().plf);
  EXPECT_EQ(types_.FormShow(), desktop_.GioMarks());

  // Where another program opens it, clearing PLF gives it back to that one.
  WriteFile(desktop_.SystemData() + "/applications/mimeinfo.cache",
            ReadFile(desktop_.SystemData() + "/applications/mimeinfo.cache") + "audio/x-zefo-playlist=vlc.desktop;\n");
  // The line just added falls into [MIME Cache], the last group of that file, and makes
  // vlc.desktop the program that is left once Zefo lets go of the type.
  types_.AgreeToAssociateClick(Selecting(true, {}));
  EXPECT_TRUE(types_.FormShow().plf);
  types_.AgreeToAssociateClick(Selecting(false, {}));
  EXPECT_FALSE(types_.FormShow().plf);
  EXPECT_EQ(desktop_.XdgMimeDefault("audio/x-zefo-playlist"), "vlc.desktop");
}

TEST_F(FileTypeRecords, RegisterTwiceChangesNothingTheSecondTime) {
  desktop_.InstallOtherPlayer();
  FreshDesktop::SetClassesValue(".mp3", QString(), "mp3file");
  // Besides the selection, this puts mp3file aside as the earlier ProgID of .mp3, which the second
  // call must not replace with Zefo's own.
  const AssocMarks shown = types_.AgreeToAssociateClick(Selecting(true, {".mp3", ".wav"}));
  EXPECT_EQ(shown, Selecting(true, {".mp3", ".mp1", ".wav"})) << "audio/mpeg goes with both its extensions";
  const QByteArray store = desktop_.StoreBytes();
  const QByteArray list = ReadFile(desktop_.UserList());
  // The second call registers the marks the first one returned, as a user would by pressing the
  // button again. Comparing raw bytes also catches a line that is moved or written twice.
  EXPECT_EQ(types_.AgreeToAssociateClick(shown), shown);
  EXPECT_EQ(desktop_.StoreBytes(), store);
  EXPECT_EQ(ReadFile(desktop_.UserList()), list);
  EXPECT_EQ(types_.FormShow(), shown);
}

TEST_F(FileTypeRecords, SelectAllThenCloseChangesNothing) {
  FirstRun();
  types_.AgreeToAssociateClick(Selecting(false, {".ogg"}));
  const QByteArray store = desktop_.StoreBytes();
  const QByteArray list = ReadFile(desktop_.UserList());
  // Select all and Deselect all return marks for the tab to show; nothing is stored until
  // AgreeToAssociateClick() gets them. So FormShow() still reports .ogg alone afterwards.
  EXPECT_EQ(types_.SelAllClick(), Selecting(true, AudioExts()));
  EXPECT_EQ(desktop_.StoreBytes(), store);
  EXPECT_EQ(ReadFile(desktop_.UserList()), list);
  EXPECT_EQ(types_.FormShow(), desktop_.GioMarks());
  EXPECT_EQ(types_.FormShow(), Selecting(false, {".ogg"}));
  EXPECT_EQ(types_.UnselAllClick(), Selecting(false, {}));
}

TEST_F(FileTypeRecords, ATypeAnotherProgramTookOverShowsUnselected) {
  desktop_.InstallOtherPlayer();
  FirstRun();
  QByteArray list = ReadFile(desktop_.UserList());
  // This edit stands in for the other program. The store still names Zefo's ProgID for .mp3 and
  // .mp1, but the marks follow the desktop, so both extensions of audio/mpeg show clear.
  list.replace("audio/mpeg=zefo.desktop;", "audio/mpeg=vlc.desktop;");
  WriteFile(desktop_.UserList(), list);
  EXPECT_EQ(types_.FormShow(), Selecting(true, {".mp2", ".ogg", ".wav"}));

  // Selected again, the type is taken over again; given back, the other
  // program's choice comes back, and the store's earlier ProgID with it.
  types_.AgreeToAssociateClick(Selecting(true, AudioExts()));
  EXPECT_EQ(desktop_.XdgMimeDefault("audio/mpeg"), "zefo.desktop");
  types_.AgreeToAssociateClick(Selecting(true, {".mp2", ".ogg", ".wav"}));
  EXPECT_EQ(desktop_.XdgMimeDefault("audio/mpeg"), "vlc.desktop");
  // The second take-over found .mp3 still naming Zefo's own ProgID. Had that been kept as the
  // earlier one, it would come back here instead of the key going away.
  EXPECT_EQ(Default(".mp3"), std::nullopt);
}

TEST_F(FileTypeRecords, AClickOnAnExtensionTakesThoseOfItsTypeAlong) {
  struct Case {
    const char* what;
    AssocMarks before;  // the marks with the clicked item's new mark in them
    QString clicked;
    AssocMarks after;
  };
  // In the first case .mp3 is already clear when the click is handled, and .mp1 follows it because
  // both are audio/mpeg. The last two cases have no partner among the extensions, so their marks
  // come back unchanged.
  const Case cases[] = {
      {"deselecting .mp3", Selecting(true, {".mp2", ".mp1", ".ogg", ".wav"}), ".mp3",
       Selecting(true, {".mp2", ".ogg", ".wav"})},
      {"selecting .mp1", Selecting(false, {".mp1"}), ".mp1", Selecting(false, {".mp3", ".mp1"})},
      {"deselecting .wav", Selecting(true, {".mp3", ".mp2", ".mp1", ".ogg"}), ".wav",
       Selecting(true, {".mp3", ".mp2", ".mp1", ".ogg"})},
      {"selecting .ogg", Selecting(false, {".ogg"}), ".ogg", Selecting(false, {".ogg"})},
  };
  const QByteArray store = desktop_.StoreBytes();
  for (const Case& c : cases)
    EXPECT_EQ(types_.MyExtsClick(c.before, AudioExts().indexOf(c.clicked)), c.after) << c.what;
  EXPECT_EQ(desktop_.StoreBytes(), store) << "a click changes nothing but the marks";
  // The other player is set up in the system's folders alone, so the user has no list unless a
  // click wrote one.
  EXPECT_FALSE(QFile::exists(desktop_.UserList()));
}

}  // namespace
}  // namespace zefo::test
