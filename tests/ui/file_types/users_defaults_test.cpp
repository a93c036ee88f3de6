// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own list of defaults for a type: Zefo goes first and the
// user's choices stay behind it (the desktop falls back on them once Zefo's
// entry is gone), and giving the type back leaves the line as it was.

#include "fresh_desktop.h"
#include "settings/atomic_file.h"
#include "test_env.h"
#include "file_types/desktop_files.h"
#include "file_types/desktop_types.h"
#include "file_types/mimeapps_list.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zefo::test {
namespace {

// Takes a MIME type over and gives it back on a real mimeapps.list in a fresh desktop, then
// compares the bytes left in the file and the program GIO or xdg-mime names. A table of lines
// drives the parameterized test through FileAssociations, with FirstRunAssociations() to take and
// RestoreExt() per extension to give back; the plain tests call DesktopTypes directly for single
// types and unusual list shapes. Each test installs the players and Zefo's entry first, then
// writes the list, and only then takes a type over.
struct DefaultsCase {
  const char* what;
  QByteArray line;       // the user's [Default Applications] line for audio/mpeg
  // Searched for as a whole line, so it carries its own line end, CR LF included.
  QByteArray taken;      // the line once Zefo has taken the type
  QByteArray givenBack;  // the line once it has given it back ("": no line)
  const char* fallback;  // what the desktop opens the type with once Zefo's entry is gone
  // Equal to `fallback` in these cases but reached differently: there the list still names Zefo
  // and only its entry file is missing, here the list itself has been restored.
  const char* after;     // what it opens it with once the type is given back
};

// The first two cases have the same `taken` line but different `givenBack` lines, so the taken
// line alone is not enough to restore Zefo's old place between mpv and audacious. In the last case
// no user line remains, and the answer comes from the system's cache, vlc.
const DefaultsCase kCases[] = {
    {"another player first, a second choice behind it", "audio/mpeg=mpv.desktop;audacious.desktop;\n",
     "audio/mpeg=zefo.desktop;mpv.desktop;audacious.desktop;\n", "audio/mpeg=mpv.desktop;audacious.desktop;\n",
     "mpv.desktop", "mpv.desktop"},
    {"Zefo already in the list, not first", "audio/mpeg=mpv.desktop;zefo.desktop;audacious.desktop;\n",
     "audio/mpeg=zefo.desktop;mpv.desktop;audacious.desktop;\n",
     "audio/mpeg=mpv.desktop;zefo.desktop;audacious.desktop;\n", "mpv.desktop", "mpv.desktop"},
    {"a blank, no last semicolon, a CR LF line end", "audio/mpeg=mpv.desktop; audacious.desktop\r\n",
     "audio/mpeg=zefo.desktop;mpv.desktop; audacious.desktop\r\n", "audio/mpeg=mpv.desktop; audacious.desktop\r\n",
     "mpv.desktop", "mpv.desktop"},
    {"Zefo first already: the line stays, and giving back takes Zefo out",
     "audio/mpeg=zefo.desktop;audacious.desktop;\n", "audio/mpeg=zefo.desktop;audacious.desktop;\n",
     "audio/mpeg=audacious.desktop;\n", "audacious.desktop", "audacious.desktop"},
    {"Zefo alone already: giving back takes the line out", "audio/mpeg=zefo.desktop;\n", "audio/mpeg=zefo.desktop;\n",
     "", "vlc.desktop", "vlc.desktop"},
};

class UsersDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(UsersDefaults, ZefoGoesFirstAndTheRestOfTheListStays) {
  const DefaultsCase& c = GetParam();
  FreshDesktop desktop;
  // Both players need an installed entry, as GIO passes over a default whose entry is missing.
  // They go in before InstallOtherPlayer(), because InstallPlayer() rebuilds the cache that must
  // end up naming vlc.
  desktop.InstallPlayer("mpv.desktop", {"audio/mpeg"});
  desktop.InstallPlayer("audacious.desktop", {"audio/mpeg"});
  // The system's cache names vlc only: the desktop falls back on the user's
  // list before it.
  desktop.InstallOtherPlayer();
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  const QByteArray head = "# mine\n[Default Applications]\n";
  // The audio/ogg line is taken over and must be restored along with the tested one. The
  // audio/mpeg key under [X-Mine] belongs to another group and must never change.
  const QByteArray tail = "audio/ogg=mpv.desktop;\n\n[X-Mine]\naudio/mpeg=mine\n";
  const QByteArray original = head + c.line + tail;
  WriteFile(desktop.UserList(), original);

  const FileAssociations types = desktop.Types();
  types.FirstRunAssociations();
  const QByteArray taken = ReadFile(desktop.UserList());
  // The leading line feed anchors the match to the start of a line, so a longer line that merely
  // ends in this text does not count.
  EXPECT_TRUE(taken.contains("\n" + c.taken)) << c.what << ":\n" << taken.constData();
  // Two is the user's one line in [Default Applications] plus the one under [X-Mine]; three would
  // mean a line was added beside the user's instead of changing it.
  int lines = 0;
  for (const QByteArray& line : taken.split('\n')) lines += EntryKey(line) == "audio/mpeg" ? 1 : 0;
  EXPECT_EQ(lines, 2) << c.what << ": one line in each group";
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg").toStdString(), "zefo.desktop") << c.what;
  EXPECT_EQ(desktop.GioDefault("audio/mpeg").toStdString(), "zefo.desktop") << c.what;

  // With Zefo's entry gone, GIO goes on with the user's choices (xdg-mime
  // only ever tries the first).
  const QString entry = desktop.Data() + "/applications/zefo.desktop";
  // Kept so that the entry can be put back before the type is given back and taken again.
  const QByteArray entryText = ReadFile(entry);
  ASSERT_TRUE(QFile::remove(entry));
  EXPECT_EQ(desktop.GioDefault("audio/mpeg").toStdString(), c.fallback) << c.what;
  WriteFile(entry, entryText);

  // FirstRunAssociations() took every audio extension, so each is restored; otherwise the
  // audio/ogg line in `tail` would still name Zefo.
  for (const QString& ext : AudioExts()) types.RestoreExt(ext);
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(), (head + c.givenBack + tail).toStdString()) << c.what;
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg").toStdString(), c.after) << c.what;
  EXPECT_EQ(desktop.GioDefault("audio/mpeg").toStdString(), c.after) << c.what;
  EXPECT_FALSE(types.FormShow().selected.value(0)) << c.what << ": .mp3 is shown given back";

  // Taken and given back again: the same list.
  types.FirstRunAssociations();
  // This round starts from `givenBack`, not from the original line. In the "Zefo alone" case there
  // is no audio/mpeg line left, so one has to be added and then removed whole.
  for (const QString& ext : AudioExts()) types.RestoreExt(ext);
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(), (head + c.givenBack + tail).toStdString())
      << c.what << ": another round";
}

INSTANTIATE_TEST_SUITE_P(DesktopTypes, UsersDefaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DefaultsCase>& param) {
                           // Test names may not hold blanks or punctuation, so the index is used
                           // and `what` goes into the failure messages.
                           return "Case" + std::to_string(param.index);
                         });

TEST(UsersDefaults, ALineThatNamesZefoFirstIsNotRewritten) {
  FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  const QByteArray list = "[Default Applications]\naudio/mpeg=zefo.desktop;vlc.desktop;\n";
  WriteFile(desktop.UserList(), list);
  // Equal bytes cannot tell an untouched file from one rewritten with the same text, so the file's
  // identity is compared as well.
  const std::optional<FileIdentity> before = IdentityOf(desktop.UserList());
  ASSERT_TRUE(before);
  DesktopTypes(desktop.Dirs()).TakeOver("audio/mpeg");
  EXPECT_EQ(ReadFile(desktop.UserList()), list);
  const std::optional<FileIdentity> after = IdentityOf(desktop.UserList());
  EXPECT_TRUE(after && *after == *before) << "the file is left alone";
}

TEST(UsersDefaults, GivingBackTakesZefoOutOfASecondLineForTheTypeToo) {
  FreshDesktop desktop;
  desktop.InstallPlayer("mpv.desktop", {"audio/mpeg"});
  desktop.InstallOtherPlayer();
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  // Giving back drops the first audio/mpeg line, which holds only Zefo, and shortens the second to
  // mpv.desktop; the audio/ogg line between them stays.
  WriteFile(desktop.UserList(),
            "[Default Applications]\naudio/mpeg=zefo.desktop;\naudio/ogg=vlc.desktop;\naudio/mpeg=zefo.desktop;mpv.desktop;\n");
  const DesktopTypes types(desktop.Dirs());
  types.TakeOver("audio/mpeg");
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg").toStdString(), "zefo.desktop");
  types.GiveBack("audio/mpeg");
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(),
            "[Default Applications]\naudio/ogg=vlc.desktop;\naudio/mpeg=mpv.desktop;\n");
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg").toStdString(), "mpv.desktop");
  EXPECT_EQ(desktop.GioDefault("audio/mpeg").toStdString(), "mpv.desktop");
}

// New text after such an ending needs a line end first, or it would run into the header or
// comment, and giving back has to take that line end out again. After "# mine\r" an added line
// feed would form a CR LF, of which only the CR may remain.
TEST(UsersDefaults, AListEndingInAGroupHeaderOrACarriageReturnWithoutALineEndGetsNone) {
  const QByteArray lists[] = {
      "[Default Applications]",
      "[Removed Associations]",
      "# mine\n[Added Associations]",
      "[Default Applications]\naudio/ogg=vlc.desktop;\n[Removed Associations]",
      "[Default Applications]\r\n[X-Mine]",
      "# mine\r",
      "[Default Applications]\naudio/ogg=vlc.desktop;\r",
  };
  for (const QByteArray& list : lists) {
    FreshDesktop desktop;
    desktop.InstallOtherPlayer();
    EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
    WriteFile(desktop.UserList(), list);
    const DesktopTypes types(desktop.Dirs());
    // The second round starts from the bytes the first one left, so a stray line end or group
    // header would show up here too.
    for (int round = 0; round < 2; ++round) {
      types.TakeOver({"audio/mpeg", "audio/ogg"});
      EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg").toStdString(), "zefo.desktop") << list.constData();
      EXPECT_EQ(desktop.GioDefault("audio/ogg").toStdString(), "zefo.desktop") << list.constData();
      types.GiveBack({"audio/mpeg", "audio/ogg"});
      EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(), list.toStdString()) << "round " << round;
      // None of these lists names a default for audio/mpeg, so vlc comes from the system's cache.
      EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg").toStdString(), "vlc.desktop") << list.constData();
    }
  }
}

}  // namespace
}  // namespace zefo::test
