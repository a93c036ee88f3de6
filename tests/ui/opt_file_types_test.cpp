// SPDX-License-Identifier: GPL-3.0-or-later
// The options window's file-association tab on a desktop of its own: it
// shows what the desktop opens with Zefo and forwards Register.

#include "fresh_desktop.h"
#include "test_env.h"
#include "dialogs/opt_window.h"
#include "playlist/audio_extensions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace zefo {
namespace {

struct TabState {
  bool plf;
  int selected;
};

TabState Shown(const TOpt& opt) {
  return {test::Child<QCheckBox>(opt, "PLF")->isChecked(),
          static_cast<int>(test::Child<QListWidget>(opt, "MyExts")->selectedItems().size())};
}

TEST(OptFileTypes, TheTabShowsTheDesktopAndRegisterChangesIt) {
  const int all = static_cast<int>(MyExts().size());
  test::FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  TOpt opt;
  opt.show();
  EXPECT_EQ(Shown(opt).selected, 0) << "another player opens the audio types";

  // Select all and closing without Register changes nothing.
  test::Child<QPushButton>(opt, "SelAll")->click();
  EXPECT_TRUE(Shown(opt).plf);
  EXPECT_EQ(Shown(opt).selected, all);
  opt.hide();
  EXPECT_FALSE(QFile::exists(desktop.UserList()));
  opt.show();
  EXPECT_EQ(Shown(opt).selected, 0);

  test::Child<QPushButton>(opt, "SelAll")->click();
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "zefo.desktop");
  EXPECT_EQ(desktop.XdgMimeDefault("audio/x-zefo-playlist"), "zefo.desktop");
  opt.hide();
  opt.show();
  EXPECT_TRUE(Shown(opt).plf);
  EXPECT_EQ(Shown(opt).selected, all);

  // Deselecting ".mp3" deselects ".mp1", which shares audio/mpeg with it,
  // and Register gives the type back.
  test::Child<QListWidget>(opt, "MyExts")->item(0)->setSelected(false);
  EXPECT_EQ(Shown(opt).selected, all - 2);
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  EXPECT_EQ(Shown(opt).selected, all - 2);
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "vlc.desktop");

  test::Child<QPushButton>(opt, "UnselAll")->click();
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "vlc.desktop");
  opt.hide();
  opt.show();
  EXPECT_EQ(Shown(opt).selected, 0);
}

// The selected items, sorted, as one text.
std::string SelectedExts(const TOpt& opt) {
  QStringList exts;
  for (const QListWidgetItem* item : test::Child<QListWidget>(opt, "MyExts")->selectedItems()) exts.append(item->text());
  exts.sort();
  return exts.join(' ').toStdString();
}

// A click on the item with the text `ext`, where a user would click it.
void ClickExt(const TOpt& opt, const QString& ext) {
  auto* list = test::Child<QListWidget>(opt, "MyExts");
  const QList<QListWidgetItem*> items = list->findItems(ext, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << ext.toStdString();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

TEST(OptFileTypes, ExtensionsOfOneTypeAreSelectedTogetherAtTheClick) {
  test::FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  TOpt opt;
  opt.show();
  test::Child<QTabWidget>(opt, "Pager")->setCurrentWidget(test::Child<QWidget>(opt, "AssocFiles"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&opt));
  test::Child<QPushButton>(opt, "SelAll")->click();
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  const auto allBut = [](const QStringList& exts) {
    QStringList rest = MyExts();
    for (const QString& ext : exts) rest.removeAll(ext);
    rest.sort();
    return rest.join(' ').toStdString();
  };
  const std::string all = allBut({});
  ASSERT_EQ(SelectedExts(opt), all);

  // ".mp3" and ".mp1" are both audio/mpeg: a click on either takes both.
  ClickExt(opt, ".mp3");
  EXPECT_EQ(SelectedExts(opt), allBut({".mp3", ".mp1"}));
  ClickExt(opt, ".mp1");
  EXPECT_EQ(SelectedExts(opt), all);
  // An extension of a type of its own goes alone.
  ClickExt(opt, ".wav");
  EXPECT_EQ(SelectedExts(opt), allBut({".wav"}));
  ClickExt(opt, ".wav");

  // What the tab shows is what Register does, and what the desktop then does.
  ClickExt(opt, ".mp1");
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  EXPECT_EQ(SelectedExts(opt), allBut({".mp3", ".mp1"}));
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "vlc.desktop");
  EXPECT_EQ(desktop.XdgMimeDefault("audio/x-wav"), "zefo.desktop");
  opt.hide();
  opt.show();
  EXPECT_EQ(SelectedExts(opt), allBut({".mp3", ".mp1"}));
}

}  // namespace
}  // namespace zefo
