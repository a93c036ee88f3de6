// SPDX-License-Identifier: GPL-3.0-or-later
// The player window's file dialogs as the desktop shows them (Qt's own file
// dialog): their filters, default extensions, folders, and saving over an
// existing list without a question. The test types a name and presses Enter.

#include "test_env.h"
#include "player/player_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zefo {
namespace {

// Opens real file dialogs and works them from inside their own event loop. Answer queues a step
// and then calls the function that opens the dialog, which blocks; the step runs once the dialog
// is up, copies its settings into seen_ and carries out the test's actions. Type enters a name and
// presses Enter, with another step queued to answer a question box. seen_ holds the latest dialog,
// while questions_ gathers texts over the whole test.
class PlayerFileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::NewTempDir(QStringLiteral("dialogs"));
    other_ = test::NewTempDir(QStringLiteral("elsewhere"));
  }

  // Runs `open` with `inDialog` run on the dialog once it shows; a question
  // box the dialog asks is recorded and answered No.
  std::optional<QString> Answer(const std::function<std::optional<QString>()>& open,
                                const std::function<void(QFileDialog&)>& inDialog) {
    // Has to be queued before open() is called, since that returns only when the dialog has
    // closed. The references captured here stay valid because Answer is still waiting in open()
    // when the step runs.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      // Copied before the test's actions run, because those may change the folder or the filter.
      seen_ = Seen{dialog->nameFilters(), dialog->defaultSuffix(), dialog->directory().absolutePath(),
                   dialog->fileMode(), dialog->acceptMode()};
      inDialog(*dialog);
      // A dialog that is still open would keep open() from returning. Rejecting it ends the call
      // with an empty result.
      if (dialog->isVisible()) dialog->reject();
    });
    return open();
  }
  // Types `name` into the file name field and presses Enter.
  void Type(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    // Typing then replaces any name the field already holds.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    // Queued before Enter is pressed: a question box would run its own loop inside that key press,
    // and nothing after it would be reached until the box was answered.
    QTimer::singleShot(0, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        questions_ << box->text();
        // The box is closed through reject when it has no No button, so the test cannot hang on
        // it.
        if (QAbstractButton* no = box->button(QMessageBox::No))
          no->click();
        else
          box->reject();
      }
    });
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // Values and not a pointer, because the tests look at them after the dialog has closed.
  struct Seen {
    QStringList filters;
    QString suffix;
    QString folder;
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode accept;
  };

  QString dir_;
  QString other_;
  std::optional<Seen> seen_;
  QStringList questions_;
  // Declared before dialogs_, which takes its address, and so destroyed after it.
  QWidget parent_;
  QtPlayerDialogs dialogs_{&parent_};
};

TEST_F(PlayerFileDialogs, SavingAListAddsPlfAndReplacesAnExistingOneWithoutAQuestion) {
  const std::optional<QString> fresh = Answer([&] { return dialogs_.SavePlaylist(dir_); },
                                              [&](QFileDialog& d) { Type(d, QStringLiteral("evening")); });
  ASSERT_TRUE(seen_.has_value());
  EXPECT_EQ(seen_->filters, QStringList{QStringLiteral("Файлы списков (*.plf)")});
  EXPECT_EQ(seen_->suffix, QStringLiteral("plf"));
  EXPECT_EQ(seen_->folder, dir_);
  EXPECT_EQ(seen_->accept, QFileDialog::AcceptSave);
  // Only "evening" was typed, so the extension comes from the default suffix.
  EXPECT_EQ(fresh, dir_ + QStringLiteral("/evening.plf"));

  // The file must exist already, or the dialog would have no reason to ask. Had it asked, the No
  // from Type would also have kept the name from being returned.
  test::WriteFile(dir_ + "/old.plf", "/music/a.mp3\r\n");
  const std::optional<QString> over = Answer([&] { return dialogs_.SavePlaylist(dir_); },
                                             [&](QFileDialog& d) { Type(d, QStringLiteral("old.plf")); });
  EXPECT_TRUE(questions_.isEmpty()) << questions_.join(' ').toStdString();
  EXPECT_EQ(over, dir_ + QStringLiteral("/old.plf"));
}

TEST_F(PlayerFileDialogs, OpeningAListTakesANameWithoutItsExtensionAndOnlyAnExistingFile) {
  test::WriteFile(dir_ + "/mix.plf", "/music/a.mp3\r\n");
  const std::optional<QString> chosen = Answer([&] { return dialogs_.OpenPlaylist(dir_); },
                                               [&](QFileDialog& d) { Type(d, QStringLiteral("mix")); });
  ASSERT_TRUE(seen_.has_value());
  EXPECT_EQ(seen_->filters, (QStringList{QStringLiteral("Файлы списков (*.plf)"),
                                         QStringLiteral("Списки других проигрывателей (*.m3u *.m3u8 *.pls)")}));
  EXPECT_EQ(seen_->suffix, QStringLiteral("plf"));
  EXPECT_EQ(seen_->mode, QFileDialog::ExistingFile);
  EXPECT_EQ(seen_->accept, QFileDialog::AcceptOpen);
  EXPECT_EQ(chosen, dir_ + QStringLiteral("/mix.plf"));

  bool stayedOpen = false;
  const std::optional<QString> missing = Answer([&] { return dialogs_.OpenPlaylist(dir_); },
                                                [&](QFileDialog& d) {
                                                  Type(d, QStringLiteral("nothing-here"));
                                                  // Read inside the action, because Answer rejects the
                                                  // dialog right after it.
                                                  stayedOpen = d.isVisible();
                                                });
  EXPECT_TRUE(stayedOpen) << "a missing file is not taken";
  EXPECT_FALSE(missing.has_value());
}

TEST_F(PlayerFileDialogs, TheListsOfOtherPlayersAreOfferedByASecondFilter) {
  // Three of the five match the second filter. The .plf and .mp3 files are there to be left out.
  for (const char* name : {"road.m3u8", "old.m3u", "radio.pls", "mix.plf", "song.mp3"})
    test::WriteFile(dir_ + "/" + name, "/music/a.mp3\n");
  QStringList shown;
  const std::optional<QString> chosen = Answer([&] { return dialogs_.OpenPlaylist(dir_); }, [&](QFileDialog& d) {
    d.selectNameFilter(QStringLiteral("Списки других проигрывателей (*.m3u *.m3u8 *.pls)"));
    // What the dialog's list shows under that filter, once it has read the folder.
    auto* view = d.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    const auto* proxy = view->model();
    // Qt's dialog reads the folder in the background, so the rows are polled until the three
    // expected ones are there.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      // Cleared on each try, or names from an earlier look would be counted twice.
      shown.clear();
      const QModelIndex folder = view->rootIndex();
      for (int row = 0; row < proxy->rowCount(folder); ++row) shown << proxy->index(row, 0, folder).data().toString();
      return shown.size() >= 3;
    }));
    Type(d, QStringLiteral("road.m3u8"));
  });
  // The order of the rows is not what is tested, so they are sorted before comparing.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"old.m3u", "radio.pls", "road.m3u8"}));
  EXPECT_EQ(chosen, dir_ + QStringLiteral("/road.m3u8"));
}

TEST_F(PlayerFileDialogs, AddingAFileOffersTheStreamTypesAndTakesMp3ByDefault) {
  test::WriteFile(other_ + "/song.mp3", "not really audio");
  const std::optional<QString> chosen = Answer([&] { return dialogs_.AddFile(); },
                                               [&](QFileDialog& d) {
                                                 // AddFile takes no folder, so the test moves the
                                                 // dialog to the file itself.
                                                 d.setDirectory(other_);
                                                 Type(d, QStringLiteral("song"));
                                               });
  ASSERT_TRUE(seen_.has_value());
  EXPECT_EQ(seen_->filters,
            QStringList{QStringLiteral("Потоковые файлы (*.mp3 *.mp2 *.mp1 *.ogg *.wav *.flac *.opus)")});
  EXPECT_EQ(seen_->suffix, QStringLiteral("mp3"));
  EXPECT_EQ(seen_->mode, QFileDialog::ExistingFile);
  EXPECT_EQ(chosen, other_ + QStringLiteral("/song.mp3"));

  // The next time it opens where the last file was.
  Answer([&] { return dialogs_.AddFile(); }, [](QFileDialog&) {});
  ASSERT_TRUE(seen_.has_value());
  // The folder was recorded before any action ran, so it is the one the dialog opened in by
  // itself.
  EXPECT_EQ(seen_->folder, other_);
}

TEST_F(PlayerFileDialogs, WithoutAnInitialFolderTheListDialogOpensWhereItWasLast) {
  test::WriteFile(other_ + "/a.plf", "");
  Answer([&] { return dialogs_.OpenPlaylist(other_); }, [&](QFileDialog& d) { Type(d, QStringLiteral("a")); });
  // An empty folder asks for the last one used. The action does nothing, so Answer rejects the
  // dialog and only the recorded folder matters.
  Answer([&] { return dialogs_.OpenPlaylist(QString()); }, [](QFileDialog&) {});
  ASSERT_TRUE(seen_.has_value());
  EXPECT_EQ(seen_->folder, other_);
}

}  // namespace
}  // namespace zefo
