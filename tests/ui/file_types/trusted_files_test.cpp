// SPDX-License-Identifier: GPL-3.0-or-later
// The files a first start writes among the desktop's (the user's
// mimeapps.list, the desktop entry, the MIME package, the icon) with another
// user's symbolic links and folders on the way: what they lead to stays as
// it was, and nothing goes where another user could change it.

#include "fresh_desktop.h"
#include "test_env.h"
#include "file_types/trusted_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

const QByteArray kVictim = "[Default Applications]\naudio/mpeg=vlc.desktop;\n";

// Each of the files, below the user's configuration or data folder.
struct DesktopFile {
  const char* what;
  bool inConfig;
  const char* relative;
};
const DesktopFile kFiles[] = {
    {"mimeapps.list", true, "mimeapps.list"},
    {"the desktop entry", false, "applications/zefo.desktop"},
    {"the MIME package", false, "mime/packages/zefo.xml"},
    {"the icon", false, "icons/hicolor/scalable/apps/zefo.svg"},
};

QString PathOf(const XdgDirs& dirs, const DesktopFile& file) {
  return (file.inConfig ? dirs.configHome : dirs.dataHome) + "/" + file.relative;
}

void Chmod(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// A symbolic link at `path` to `target`, as user `owner` would have put it.
void Link(const QString& target, const QString& path, uid_t owner) {
  QFile::remove(path);
  ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
  ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner == 0 ? 0 : kNogroup), 0);
}

struct Planted {
  XdgDirs dirs;
  QString victim;  // a file of the user's that must stay as it was
  QString link;    // the link another user put there; "" when none
};

struct Scenario {
  const char* what;
  bool written;  // Zefo's file is written all the same
  std::function<Planted(const FreshDesktop&, const DesktopFile&)> plant;
};

QString Victim() {
  const QString victim = NewTempDir("victim") + "/bashrc";
  WriteFile(victim, kVictim);
  return victim;
}

// The file's folder made writable by others, with `mode`, and another user's
// link at the file's name.
Planted LinkInShared(const FreshDesktop& desktop, const DesktopFile& file, mode_t mode) {
  Planted p{desktop.Dirs(), Victim(), PathOf(desktop.Dirs(), file)};
  Chmod(QFileInfo(p.link).absolutePath(), mode);
  Link(p.victim, p.link, kNobody);
  return p;
}

const Scenario kScenarios[] = {
    {"another user's link in a folder others may write", false,
     [](const FreshDesktop& desktop, const DesktopFile& file) { return LinkInShared(desktop, file, 0777); }},
    {"another user's link in a sticky folder others may write", false,
     [](const FreshDesktop& desktop, const DesktopFile& file) { return LinkInShared(desktop, file, 01777); }},
    {"the user's own link to another user's link in a folder others may write", false,
     [](const FreshDesktop& desktop, const DesktopFile& file) {
       const QString shared = NewTempDir("shared");
       Chmod(shared, 0777);
       Planted p{desktop.Dirs(), Victim(), shared + "/list"};
       Link(p.victim, p.link, kNobody);
       Link(p.link, PathOf(p.dirs, file), 0);
       return p;
     }},
    {"a folder above the file that others may write, replaced by another user's link", false,
     [](const FreshDesktop& desktop, const DesktopFile& file) {
       const QString shared = NewTempDir("shared");
       Chmod(shared, 0777);
       const QString victims = NewTempDir("victims");
       Planted p{desktop.Dirs(), victims + "/" + file.relative, shared + "/home"};
       QDir().mkpath(QFileInfo(p.victim).absolutePath());
       WriteFile(p.victim, kVictim);
       Link(victims, p.link, kNobody);
       p.dirs.configHome = p.link;
       p.dirs.dataHome = p.link;
       return p;
     }},
    {"a folder its group may write, a group that is not only the user's", false,
     [](const FreshDesktop& desktop, const DesktopFile& file) {
       Planted p{desktop.Dirs(), Victim(), ""};
       const QString folder = QFileInfo(PathOf(p.dirs, file)).absolutePath();
       EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), ::geteuid(), kNogroup), 0);
       Chmod(folder, 0775);
       return p;
     }},
    {"a folder its group may write, the user's own group", true,
     [](const FreshDesktop& desktop, const DesktopFile& file) {
       Planted p{desktop.Dirs(), Victim(), ""};
       const QString folder = QFileInfo(PathOf(p.dirs, file)).absolutePath();
       EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), ::geteuid(), ::getegid()), 0);
       Chmod(folder, 0775);
       return p;
     }},
};

TEST(TrustedFiles, AFirstStartWritesNothingThroughAnotherUsersLinksOrFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the planted links and folders to another user";
  for (const Scenario& scenario : kScenarios) {
    for (const DesktopFile& file : kFiles) {
      const std::string what = std::string(scenario.what) + ", " + file.what;
      FreshDesktop desktop;
      desktop.InstallOtherPlayer();
      for (const DesktopFile& each : kFiles) QDir().mkpath(QFileInfo(PathOf(desktop.Dirs(), each)).absolutePath());
      WriteFile(desktop.UserList(), kVictim);
      const Planted p = scenario.plant(desktop, file);
      const QString path = PathOf(p.dirs, file);
      const QByteArray before = QFileInfo(path).isSymLink() || !QFileInfo::exists(path) ? QByteArray() : ReadFile(path);

      const FileAssociations types(desktop.Exe(), AudioExts(), p.dirs);
      types.FirstRunPlaylistType();
      types.FirstRunAssociations();

      EXPECT_EQ(ReadFile(p.victim), kVictim) << what;
      if (!p.link.isEmpty()) {
        EXPECT_TRUE(QFileInfo(p.link).isSymLink()) << what << ": the planted link is left where it was";
      }
      const bool written = QFileInfo::exists(path) && ReadFile(path) != before && ReadFile(path) != kVictim;
      EXPECT_EQ(written, scenario.written) << what;
    }
  }
}

TEST(TrustedFiles, WhatAKilledWriterLeftGoesWithTheNextWrite) {
  FreshDesktop desktop;
  const QString applications = desktop.Data() + "/applications";
  QDir().mkpath(applications);
  WriteFile(applications + "/.zefo.desktop.Ab12Cd", "half an entry");
  WriteFile(desktop.Config() + "/.mimeapps.list.xY34zW", "half a list");
  WriteFile(applications + "/.other.desktop.Ab12Cd", "another program's");
  const FileAssociations types = desktop.Types();
  types.FirstRunAssociations();
  EXPECT_FALSE(QFileInfo::exists(applications + "/.zefo.desktop.Ab12Cd"));
  EXPECT_FALSE(QFileInfo::exists(desktop.Config() + "/.mimeapps.list.xY34zW"));
  EXPECT_TRUE(QFileInfo::exists(applications + "/.other.desktop.Ab12Cd"));
  EXPECT_EQ(QDir(applications).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(),
            ".other.desktop.Ab12Cd zefo.desktop");
}

TEST(TrustedFiles, TheUsersOwnLinksAreFollowedThroughItsOwnFolders) {
  FreshDesktop desktop;
  const QString dotfiles = NewTempDir("dotfiles");
  QDir().mkpath(dotfiles + "/config");
  WriteFile(dotfiles + "/config/mimeapps.list", kVictim);
  // As a link farm puts them: relative, and through a linked folder.
  ASSERT_TRUE(QFile::link(dotfiles, desktop.Root() + "/dots"));
  const QString relative = QDir(desktop.Config()).relativeFilePath(desktop.Root() + "/dots/config/mimeapps.list");
  ASSERT_TRUE(QFile::link(relative, desktop.UserList()));
  EXPECT_EQ(TrustedTarget(desktop.UserList()), dotfiles + "/config/mimeapps.list");
  // A missing file below missing folders counts as the nearest folder.
  EXPECT_EQ(TrustedTarget(desktop.Root() + "/new/folder/file"), desktop.Root() + "/new/folder/file");
  for (const QString& refused : {desktop.Root(), desktop.Root() + "/dots/config/mimeapps.list/below", QString("x")})
    EXPECT_EQ(TrustedTarget(refused), std::nullopt) << refused.toStdString();
}

}  // namespace
}  // namespace zefo::test
