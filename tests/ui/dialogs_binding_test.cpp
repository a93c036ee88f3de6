// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs bound to a player window: the tag editor opens from its menu
// item, its tool button and a double click on the info line, and the
// segment-loop item opens TAudire.

#include "settings/message_box.h"
#include "test_env.h"
#include "dialogs/audire_window.h"
#include "ui/dialog_binding.h"
#include "widgets/info_view.h"
#include "dialogs/opt_window.h"
#include "player/player_actions.h"
#include "player/player_window.h"
#include "dialogs/tag_edit_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zefo {
namespace {

// Checks that commands in the player window reach the right dialog. The fixture builds a core, a
// player and both dialogs and joins them with ConnectDialogs; the tests then trigger actions or a
// double click on the player and look at the dialogs. Message boxes go to a presenter that does
// nothing, and the destructor puts the previous one back so that other tests are not affected.
class DialogBinding : public ::testing::Test {
 protected:
  DialogBinding() {
    previous_ = SetMessagePresenter([](const MessageBoxSpec&) {});
    ConnectDialogs(core_, player_, tagEdit_, audire_);
  }
  ~DialogBinding() override { SetMessagePresenter(previous_); }

  // The file is 1000 bytes of 0x55, so its last 128 bytes do not begin with "TAG" and it holds no
  // ID3v1 tag.
  QByteArray File() {
    const QString path = test::NewTempDir("binding") + "/entry.mp3";
    test::WriteFile(path, QByteArray(1000, '\x55'));
    return QFile::encodeName(path);
  }

  PlayerCore core_;
  TOpt options_;
  // The player takes core_ and options_, so it is declared after them and destroyed before them.
  TDarvPlayer player_{core_, options_};
  TTagEdit tagEdit_;
  TAudire audire_;

 private:
  MessagePresenter previous_;
};

TEST_F(DialogBinding, TheTagEditorOpensFromItsItemItsButtonAndTheInfoLine) {
  const QByteArray path = File();
  player_.Playlist().AddEntry(path);
  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"menu item", [this] { test::Child<QAction>(player_, QStringLiteral("TagEdShow"))->trigger(); }},
      {"tool button", [this] { test::Child<QAction>(player_, QStringLiteral("xTagEdShow"))->trigger(); }},
      {"info line", [this] { QTest::mouseDClick(test::Child<InfoView>(player_, "InfoView"), Qt::LeftButton); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Hidden before each way, or the editor left open by the previous one would satisfy the
    // visibility check.
    tagEdit_.hide();
    way.open();
    EXPECT_TRUE(tagEdit_.isVisible());
    EXPECT_EQ(tagEdit_.Editor()->EditPath(), path);
    EXPECT_EQ(tagEdit_.Editor()->EditIndex(), 0);
  }
  EXPECT_EQ(test::Child<QAction>(player_, QStringLiteral("TagEdShow"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(DialogBinding, TheSegmentLoopItemOpensTAudireFromThePausedState) {
  player_.Playback().HoldForSeek();
  bool shown = false;
  // Queued before the trigger, which does not return while the modal dialog is open; the click on
  // OK lets it finish.
  QTimer::singleShot(0, &audire_, [&] {
    shown = audire_.isVisible();
    test::Child<QPushButton>(audire_, "OK")->click();
  });
  test::Child<QAction>(player_, QStringLiteral("AudireOn"))->trigger();
  player_.Playback().PositionTimer().stop();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(player_.Playback().SegmentLoopOn());
  EXPECT_TRUE(test::Child<QAction>(player_, QStringLiteral("AudireOn"))->isChecked());
}

}  // namespace
}  // namespace zefo
