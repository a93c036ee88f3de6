// The options window's file-association tab on a desktop of its own: it
// shows what the desktop opens with Zefo and forwards Register.

#include "fresh_desktop.h"
#include "test_env.h"
#include "dialogs/opt_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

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
  test::FreshDesktop desktop;
  desktop.InstallOtherPlayer();
  TOpt opt;
  opt.show();
  EXPECT_EQ(Shown(opt).selected, 0) << "another player opens the audio types";

  // Select all and closing without Register changes nothing.
  test::Child<QPushButton>(opt, "SelAll")->click();
  EXPECT_TRUE(Shown(opt).plf);
  EXPECT_EQ(Shown(opt).selected, 5);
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
  EXPECT_EQ(Shown(opt).selected, 5);

  // Deselecting ".mp3" alone keeps audio/mpeg, which ".mp1" shares: the tab
  // shows both as the desktop has them.
  test::Child<QListWidget>(opt, "MyExts")->item(0)->setSelected(false);
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  EXPECT_EQ(Shown(opt).selected, 5);
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "zefo.desktop");

  test::Child<QPushButton>(opt, "UnselAll")->click();
  test::Child<QPushButton>(opt, "AgreeToAssociate")->click();
  EXPECT_EQ(desktop.XdgMimeDefault("audio/mpeg"), "vlc.desktop");
  opt.hide();
  opt.show();
  EXPECT_EQ(Shown(opt).selected, 0);
}

}  // namespace
}  // namespace zefo
