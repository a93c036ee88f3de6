// SPDX-License-Identifier: GPL-3.0-or-later
// Types that no program but Zefo opens: with Zefo installed as its package
// installs it, the system's mimeinfo.cache names only Zefo's entry for ".mp2"
// and ".plf". Given back, they must open with Zefo no more, as GIO sees it,
// and the user's mimeapps.list must keep every other byte it had.

#include "fresh_desktop.h"
#include "test_env.h"
#include "file_types/mimeapps_list.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>

namespace zefo::test {
namespace {

QStringList WithAliases(const QString& name) {
  const QMimeType type = QMimeDatabase().mimeTypeForName(name);
  return QStringList{type.name()} + type.aliases();
}

// The types of ".mp2" and ".plf", under every name the database gives them.
QStringList OnlyZefosTypes() { return WithAliases("audio/mp2") + QStringList{"audio/x-zefo-playlist"}; }

AssocMarks Selecting(bool plf, const QStringList& exts) {
  AssocMarks marks{plf, {}};
  for (const QString& ext : AudioExts()) marks.selected.append(exts.contains(ext));
  return marks;
}

// Zefo's own lines in [Removed Associations], in the order it writes them,
// but for `besides`, whose entry the user's list had already.
QByteArray ZefosRemovals(const QString& besides = QString()) {
  QByteArray lines;
  for (const QString& type : OnlyZefosTypes()) {
    if (type != besides) lines += type.toUtf8() + "=zefo.desktop;\n";
  }
  return lines;
}

struct ListCase {
  const char* what;
  QByteArray list;       // empty: no file
  QByteArray givenBack;  // the list once every type is given back
};

class OnlyZefo : public ::testing::TestWithParam<ListCase> {};

TEST_P(OnlyZefo, GivingBackRemovesZefoFromThemAndLeavesEveryOtherByte) {
  FreshDesktop desktop;
  desktop.InstallPlayer("vlc.desktop", WithAliases("audio/mpeg") + WithAliases("audio/ogg") +
                                           WithAliases("audio/x-vorbis+ogg") + WithAliases("audio/x-wav"));
  desktop.InstallZefo();
  const ListCase& c = GetParam();
  if (!c.list.isEmpty()) WriteFile(desktop.UserList(), c.list);
  for (const QString& type : OnlyZefosTypes()) EXPECT_EQ(desktop.GioDefault(type), "zefo.desktop") << c.what;

  const FileAssociations types = desktop.Types();
  types.FirstRunPlaylistType();
  types.FirstRunAssociations();
  EXPECT_EQ(types.FormShow(), Selecting(true, AudioExts())) << c.what;

  // The user clears ".mp2" and the playlists and presses Register.
  const QStringList others = {".mp3", ".mp1", ".ogg", ".wav"};
  types.AgreeToAssociateClick(Selecting(false, others));
  for (const QString& type : OnlyZefosTypes())
    EXPECT_NE(desktop.GioDefault(type), "zefo.desktop") << c.what << ": " << type.toStdString();
  EXPECT_EQ(desktop.GioDefault("audio/mpeg"), "zefo.desktop") << c.what;
  EXPECT_EQ(types.FormShow(), Selecting(false, others)) << c.what;
  EXPECT_EQ(types.FormShow(), desktop.GioMarks()) << c.what;

  // Taken over again, Zefo's lines go from [Removed Associations].
  types.AgreeToAssociateClick(Selecting(true, AudioExts()));
  const std::optional<MimeAppsList> taken = MimeAppsList::Parse(ReadFile(desktop.UserList()));
  ASSERT_TRUE(taken) << c.what;
  for (const QString& type : OnlyZefosTypes()) {
    EXPECT_EQ(desktop.GioDefault(type), "zefo.desktop") << c.what << ": " << type.toStdString();
    const std::optional<QByteArray> removed = taken->Entry(MimeAppsList::kRemovedGroup, type.toUtf8());
    EXPECT_FALSE(removed && removed->contains("zefo.desktop")) << c.what << ": " << removed.value_or("").toStdString();
  }
  EXPECT_EQ(types.FormShow(), Selecting(true, AudioExts())) << c.what;

  // Everything given back: the user's list with Zefo's removals, and the
  // same again after another round.
  types.AgreeToAssociateClick(Selecting(false, {}));
  const QByteArray givenBack = ReadFile(desktop.UserList());
  EXPECT_EQ(givenBack.toStdString(), c.givenBack.toStdString()) << c.what;
  EXPECT_EQ(types.FormShow(), Selecting(false, {})) << c.what;
  EXPECT_EQ(types.FormShow(), desktop.GioMarks()) << c.what;
  EXPECT_EQ(desktop.GioDefault("audio/mpeg"), "vlc.desktop") << c.what;
  types.AgreeToAssociateClick(Selecting(false, {}));
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(), givenBack.toStdString()) << c.what << ": Register twice";
  types.AgreeToAssociateClick(Selecting(true, AudioExts()));
  types.AgreeToAssociateClick(Selecting(false, {}));
  EXPECT_EQ(ReadFile(desktop.UserList()).toStdString(), givenBack.toStdString()) << c.what << ": another round";
}

INSTANTIATE_TEST_SUITE_P(
    DesktopTypes, OnlyZefo,
    ::testing::Values(
        ListCase{"no list at all", "", "[Removed Associations]\n" + ZefosRemovals()},
        ListCase{"an entry of the user's own for the type, no last line end",
                 "# mine\n[Default Applications]\nimage/png=viewer.desktop;\n\n"
                 "[Removed Associations]\naudio/mp2=other.desktop",
                 "# mine\n[Default Applications]\nimage/png=viewer.desktop;\n\n"
                 "[Removed Associations]\n" +
                     ZefosRemovals("audio/mp2") + "audio/mp2=other.desktop;zefo.desktop;"},
        ListCase{"other groups, the last with a last line end",
                 "[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[X-Mine]\nkey=value\n",
                 "[Added Associations]\naudio/mpeg=vlc.desktop;\n\n[X-Mine]\nkey=value\n\n"
                 "[Removed Associations]\n" +
                     ZefosRemovals()},
        ListCase{"the header of the group last, without its line end",
                 "[Added Associations]\naudio/mpeg=vlc.desktop;\n[Removed Associations]",
                 "[Added Associations]\naudio/mpeg=vlc.desktop;\n[Removed Associations]\n" + ZefosRemovals()}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
}  // namespace zefo::test
