// SPDX-License-Identifier: GPL-3.0-or-later
// The same operations seen from the desktop: xdg-mime's answers and the
// user's mimeapps.list, in fresh XDG folders.

#include "fresh_desktop.h"
#include "ordinary_user.h"
#include "recorded_log.h"
#include "test_env.h"
#include "file_types/default_application.h"
#include "file_types/desktop_files.h"
#include "file_types/desktop_types.h"
#include "file_types/file_type_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace zefo::test {
namespace {

// The list holds one false for each of AudioExts(), because marks are compared as a whole and a
// shorter list would not be equal.
AssocMarks Nothing() { return {false, QList<bool>(AudioExts().size(), false)}; }

// The five types of Zefo's extensions, all opened by `app`.
QStringList AllOpenedWith(const QString& app) {
  // The strings have the "type=answer" form that XdgMimeDefaults() builds and follow the order of
  // kExtTypes, since the test compares both lists as joined text. A type added here must go in the
  // same place there.
  return {"audio/mpeg=" + app, "audio/mp2=" + app, "audio/ogg=" + app, "audio/x-wav=" + app,
          "audio/x-zefo-playlist=" + app};
}

// The six extensions come to five types here, as .mp3 and .mp1 share audio/mpeg.
const QStringList kExtTypes = {"audio/mpeg", "audio/mp2", "audio/ogg", "audio/x-wav", "audio/x-zefo-playlist"};

struct ListCase {
  const char* what;
  QByteArray list;       // empty: no file
  QByteArray givenBack;  // the list after giving everything back
};

// Only Zefo's entry declares its playlist type: giving it back removes the
// entry from it.
const QByteArray kPlaylistRemoved = "audio/x-zefo-playlist=zefo.desktop;\n";

// The last group ends its header in \r\n and leaves its one entry without a line end. The expected
// result puts the playlist line straight after that header and keeps both oddities, so an edit
// that tidied the rest of the file would fail the byte comparison.
const QByteArray kHandEdited =
    "# my own notes\n"
    "[X-Unknown Group]\n"
    "odd key = kept as is\n"
    "\n"
    "[Added Associations]\n"
    "audio/mpeg=vlc.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "# my own notes on defaults\n"
    "audio/ogg=vlc.desktop;\n"
    "text/plain=vlc.desktop;\n"
    "\n"
    "[Removed Associations]\r\n"
    "audio/x-wav=other.desktop;";

class GivingBack : public ::testing::TestWithParam<ListCase> {};

TEST_P(GivingBack, LeavesTheUsersListAndXdgMimesAnswersAsTheyWere) {
  FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  const ListCase& c = GetParam();
  if (!c.list.isEmpty()) WriteFile(desktop.UserList(), c.list);
  // Zefo's entry is installed (as a package installs it) before the take-over.
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  // This is read once Zefo's entry is in place, because a new entry can change xdg-mime's answers
  // by itself. Read earlier, the comparison at the end would measure the installation along with
  // the take-over.
  const QString before = desktop.XdgMimeDefaults().join(' ');

  const FileAssociations types = desktop.Types();
  types.FirstRunPlaylistType();
  types.FirstRunAssociations();
  EXPECT_EQ(desktop.XdgMimeDefaults(kExtTypes).join(' '), AllOpenedWith("zefo.desktop").join(' '));
  // After a first run the tab shows every mark set, which is the same set of marks that
  // SelAllClick() returns.
  EXPECT_EQ(types.FormShow(), types.SelAllClick());
  // Zefo's own lines sit in [Default Applications]; the rest is as it was.
  const QByteArray taken = ReadFile(desktop.UserList());
  // Each text is expected just where the case's own list had it, so the loop also serves the case
  // without a file, where all three must be absent.
  for (const char* other : {"# my own notes", "[X-Unknown Group]", "odd key = kept as is"})
    EXPECT_EQ(taken.contains(other), c.list.contains(other)) << other;

  // Registering with every mark clear is what gives the types back; there is no separate undo
  // call.
  types.AgreeToAssociateClick(Nothing());
  EXPECT_EQ(desktop.XdgMimeDefaults().join(' '), before);
  // The audio types must leave no trace, not even an empty [Default Applications] group. Where
  // there was no list at all, the file ends up holding just the [Removed Associations] header and
  // the playlist line.
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(), c.givenBack.toStdString()) << "byte for byte";
  // GIO is asked for the marks here because it heeds [Removed Associations], and that group is
  // what takes the playlist type away from Zefo.
  EXPECT_EQ(types.FormShow(), desktop.GioMarks());
  EXPECT_EQ(types.FormShow(), Nothing());
}

// The tests are named Case0 to Case3 by index, because gtest allows only letters, digits and
// underscores in a parameter name and the descriptions hold spaces and commas. Two of the lists
// lack a last line end: there the result first ends that line, then adds a blank line, and the new
// group follows.
INSTANTIATE_TEST_SUITE_P(
    DesktopTypes, GivingBack,
    ::testing::Values(
        ListCase{"no list at all", "", "[Removed Associations]\n" + kPlaylistRemoved},
        ListCase{"hand-edited, with comments, unknown groups and no last line end", kHandEdited,
                 QByteArray(kHandEdited).replace("[Removed Associations]\r\n",
                                                 "[Removed Associations]\r\n" + kPlaylistRemoved)},
        ListCase{"without a default group and without a last line end",
                 "# my own notes\n[Added Associations]\naudio/mpeg=vlc.desktop;",
                 "# my own notes\n[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[Removed Associations]\n" +
                     kPlaylistRemoved},
        ListCase{"with a default group last and without a last line end",
                 "[Default Applications]\ntext/plain=vlc.desktop;",
                 "[Default Applications]\ntext/plain=vlc.desktop;\n\n[Removed Associations]\n" + kPlaylistRemoved}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return "Case" + std::to_string(param.index); });

TEST(DesktopTypes, AListThatCannotBeParsedIsNeverRewritten) {
  // Three different things stop the parsing: a line without "=", a byte that is not valid UTF-8,
  // and an entry that stands before any group header.
  for (const QByteArray& list : {QByteArray("[Default Applications]\nthis line is no entry\n"),
                                 QByteArray("[Default Applications]\naudio/mpeg=vlc\xff.desktop;\n"),
                                 QByteArray("audio/mpeg=vlc.desktop;\n[Default Applications]\n")}) {
    FreshDesktop desktop;
    desktop.InstallOtherPlayer();
    WriteFile(desktop.UserList(), list);
    const FileAssociations types = desktop.Types();
    types.FirstRunAssociations();
    EXPECT_EQ(ReadFile(desktop.UserList()), list);
    // A newly made DesktopTypes is asked, so the answer cannot come from anything `types` still
    // holds in memory.
    EXPECT_FALSE(DesktopTypes(desktop.Dirs()).TakenOver("audio/mpeg")) << "no record of a take-over that failed";
    EXPECT_EQ(types.FormShow(), desktop.DesktopMarks()) << "the tab shows what the desktop does";
    // Just the audio marks are pinned to clear. The playlist mark is covered by the comparison
    // with the desktop above.
    EXPECT_EQ(types.FormShow().selected, Nothing().selected);
  }
}

TEST(DesktopTypes, AConfigurationFolderThatCannotBeWrittenLosesNothing) {
  FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  XdgDirs dirs = desktop.Dirs();
  // A folder below a plain file cannot be made, not even by root.
  WriteFile(desktop.Root() + "/plain", "x");
  // `dirs` is a copy, so `desktop` keeps its usable configuration folder for the second half of
  // the test.
  dirs.configHome = desktop.Root() + "/plain/config";
  const DesktopTypes types(dirs);
  types.TakeOver("audio/mpeg");
  EXPECT_FALSE(types.TakenOver("audio/mpeg")) << "the record is taken back";
  EXPECT_FALSE(types.OpensWithZefo("audio/mpeg"));

  WriteFile(desktop.UserList(), "[Default Applications]\naudio/ogg=vlc.desktop;\n");
  // The list itself stays as it was; what is refused is creating or renaming files in its folder,
  // which replacing the list through a temporary file would need.
  QFile::setPermissions(desktop.Config(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  {
    // Permission bits do not hold root back, so the attempt is made as an ordinary user. Without
    // that, a run as root would write the list and the last check would fail.
    const test::AsOrdinaryUser user({desktop.Root()});
    ASSERT_TRUE(user.ok());
    DesktopTypes(desktop.Dirs()).TakeOver("audio/ogg");
  }
  QFile::setPermissions(desktop.Config(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadFile(desktop.UserList()), "[Default Applications]\naudio/ogg=vlc.desktop;\n");
}

TEST(DesktopTypes, AListThatIsASymbolicLinkStaysOne) {
  FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  const QString target = desktop.Root() + "/dotfiles/mimeapps.list";
  QDir().mkpath(QFileInfo(target).absolutePath());
  const QByteArray original = "[Default Applications]\naudio/mpeg=vlc.desktop;\n";
  WriteFile(target, original);
  ASSERT_TRUE(QFile::link(target, desktop.UserList()));
  // ReadGroup serves as the marker for the last check: a replacement file created for its owner
  // alone would lack it.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  const DesktopTypes types(desktop.Dirs());
  types.TakeOver("audio/mpeg");
  EXPECT_TRUE(QFileInfo(desktop.UserList()).isSymLink());
  // Zefo goes in front and the earlier choice stays behind it on the same line, so vlc.desktop is
  // still there to fall back on. Giving the type back then has to restore the original bytes.
  EXPECT_EQ(ReadFile(target), "[Default Applications]\naudio/mpeg=zefo.desktop;vlc.desktop;\n");
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "zefo.desktop");
  types.GiveBack("audio/mpeg");
  EXPECT_TRUE(QFileInfo(desktop.UserList()).isSymLink());
  EXPECT_EQ(ReadFile(target), original);
  EXPECT_TRUE(QFileInfo(target).permissions().testFlag(QFileDevice::ReadGroup)) << "the permissions are kept";
}

TEST(DesktopTypes, OurOwnResolutionAgreesWithXdgMime) {
  FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  struct Case {
    const char* what;
    QByteArray user;
    QByteArray system;  // the system's mimeapps.list
  };
  // No expected answers are listed, because xdg-mime supplies them. In the case with gone.desktop,
  // for example, the user's line names nothing installed, so the search goes on to the system's
  // list and its zefo.desktop.
  const Case cases[] = {
      {"nothing listed: the system's cache", "", ""},
      {"the user's default", "[Default Applications]\naudio/mpeg=zefo.desktop;vlc.desktop;\n", ""},
      {"the system's default", "", "[Default Applications]\naudio/mpeg=zefo.desktop\n"},
      {"the user's list over the system's", "[Default Applications]\naudio/mpeg=vlc.desktop;\n",
       "[Default Applications]\naudio/mpeg=zefo.desktop;\n"},
      {"an app that is not installed is passed over", "[Default Applications]\naudio/mpeg=gone.desktop;\n",
       "[Default Applications]\naudio/mpeg=zefo.desktop;\n"},
      {"another group does not count", "[Added Associations]\naudio/mpeg=zefo.desktop;\n", ""},
  };
  for (const Case& c : cases) {
    // An empty text means no file, so both lists are removed first. A list left from the case
    // before would otherwise decide this one.
    QFile::remove(desktop.UserList());
    QFile::remove(desktop.SystemData() + "/applications/mimeapps.list");
    if (!c.user.isEmpty()) WriteFile(desktop.UserList(), c.user);
    if (!c.system.isEmpty()) WriteFile(desktop.SystemData() + "/applications/mimeapps.list", c.system);
    EXPECT_EQ(DefaultApplication(desktop.Dirs(), "audio/mpeg").toStdString(),
              desktop.XdgMimeDefault("audio/mpeg").toStdString())
        << c.what;
  }
}

TEST(DesktopTypes, AnIdThatNamesNoFileIsPassedOverWithoutAWord) {
  FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  // The length is given because the text holds a NUL byte, at which a QByteArray made from the
  // bare literal would end. It counts 23 bytes of header line, 42 of entry and the last line end,
  // 66 in all. The first id has the NUL in it, the second a slash, and neither names an entry that
  // exists.
  WriteFile(desktop.UserList(), QByteArray("[Default Applications]\naudio/mpeg=bad\0id.desktop;sub/vlc.desktop;\n", 66));
  // The search then reaches the cache, where the id with the NUL is passed over again and
  // vlc.desktop is the first that counts.
  WriteFile(desktop.SystemData() + "/applications/mimeinfo.cache",
            QByteArray("[MIME Cache]\naudio/mpeg=nul\0.desktop;vlc.desktop;\n", 50));
  // Recording starts after the files are written, so the log holds what the lookup says and
  // nothing from the preparation.
  const RecordedLog log;
  EXPECT_EQ(DefaultApplication(desktop.Dirs(), "audio/mpeg").toStdString(), "vlc.desktop");
  EXPECT_EQ(log.Lines().join('\n').toStdString(), "");
}

TEST(DesktopFiles, AProgramRunFromOutsideAPackageInstallsItsEntryTypeAndIcon) {
  FreshDesktop desktop;
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  const QString entry = desktop.Data() + "/applications/zefo.desktop";
  const QByteArray text = ReadFile(entry);
  EXPECT_EQ(ExecProgram(text), desktop.Exe());
  EXPECT_TRUE(text.contains("Exec=" + QFile::encodeName(desktop.Exe()) + " %F\n"));
  // A type stands either first, right after "MimeType=", or after another type's semicolon.
  // Matching the separators on both sides keeps a type from passing as part of a longer name.
  for (const QString& type : ZefoMimeTypes())
    EXPECT_TRUE(text.contains(("MimeType=" + type + ";").toUtf8()) || text.contains((";" + type + ";").toUtf8()))
        << type.toStdString();
  EXPECT_TRUE(text.contains("\nIcon=zefo\n"));
  EXPECT_TRUE(text.contains("\nStartupWMClass=Zefo\n"));
  EXPECT_TRUE(text.contains("\nComment[ru]="));
  QProcess validate;
  validate.start("desktop-file-validate", {entry});
  // An exit code means nothing unless the program ran to its end, so the test stops here if it did
  // not. A validator that cannot be started fails the test too.
  ASSERT_TRUE(validate.waitForFinished(30000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();

  EXPECT_TRUE(QFileInfo::exists(desktop.Data() + "/icons/hicolor/scalable/apps/zefo.svg"));
  EXPECT_TRUE(QFileInfo::exists(desktop.Data() + "/mime/packages/zefo.xml"));
  // The update of the MIME database writes globs2, so these lines show that the package was
  // compiled and not merely copied. Each line there starts with a weight, which the checks leave
  // out.
  const QByteArray globs = ReadFile(desktop.Data() + "/mime/globs2");
  EXPECT_TRUE(globs.contains(kPlaylistMimeType.toUtf8() + ":*.plf")) << globs.constData();
  EXPECT_TRUE(globs.contains("audio/mpeg:*.mp1")) << globs.constData();
}

TEST(DesktopFiles, AnInstalledEntryThatStartsThisProgramIsLeftToItself) {
  FreshDesktop desktop;
  WriteFile(desktop.SystemData() + "/applications/zefo.desktop", DesktopEntryText(desktop.Exe()));
  QDir().mkpath(desktop.SystemData() + "/mime/packages");
  // The content is a mere marker, as the test looks only at whether a second package appears in
  // the user's folder.
  WriteFile(desktop.SystemData() + "/mime/packages/zefo.xml", "installed");
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  EXPECT_FALSE(QFileInfo::exists(desktop.Data() + "/applications/zefo.desktop"));
  EXPECT_FALSE(QFileInfo::exists(desktop.Data() + "/mime/packages/zefo.xml"));

  // One that starts another copy is shadowed by the user's own.
  WriteFile(desktop.SystemData() + "/applications/zefo.desktop", DesktopEntryText("/elsewhere/zefo"));
  EnsureDesktopFiles(desktop.Dirs(), desktop.Exe());
  EXPECT_EQ(ExecProgram(ReadFile(desktop.Data() + "/applications/zefo.desktop")), desktop.Exe());
}

TEST(DesktopFiles, APathWithSpecialsIsQuotedSoThatItReadsBack) {
  // The second path is /opt/a"b$c`d\e%f/zefo once the C++ escapes are read. It holds the
  // characters that are special inside quotes, and a %f that would be taken for a field code if it
  // were written as it stands.
  for (const QString& path : {QStringLiteral("/opt/My Apps/zefo"), QStringLiteral("/opt/a\"b$c`d\\e%f/zefo")}) {
    const QByteArray text = DesktopEntryText(path);
    EXPECT_EQ(ExecProgram(text), path);
  }
  // A path without specials stays bare, with no quotes around it.
  EXPECT_EQ(ExecQuoted("/usr/bin/zefo"), "/usr/bin/zefo");
}

}  // namespace
}  // namespace zefo::test
